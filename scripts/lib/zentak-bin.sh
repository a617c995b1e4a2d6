# Sourced by the long-running check scripts. zentak_bin WHO PRESET BUILD [GIVEN] sets `bin`
# to the zentak they run: GIVEN when it is not empty, otherwise one built from PRESET into
# the folder BUILD. WHO heads the error message; a failed build returns 1.
zentak_bin() {
    local who=$1 preset=$2 build=$3 given=${4:-}
    if [[ -n $given ]]; then
        bin=$given
        return 0
    fi
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    echo "== building the $preset preset in $build"
    if ! (cd "$root" && cmake --preset "$preset" -B "$build" >/dev/null &&
        cmake --build "$build" --target zentak -j 3); then
        echo "$who: the $preset build failed" >&2
        return 1
    fi
    bin="$build/zentak"
}
