#!/usr/bin/env bash
# Resident memory of the app while the bot plays: the window app on a virtual display and
# the headless app, each for SECONDS seconds (default 300) at the default quality. Samples
# every 10 seconds and prints, each on its own line:
#   rss window X MB            at the end of the run
#   rss window first X MB      at the first sample (after 10 s), to see whether it grows
#   rss window peak X MB
#   rss window files X MB      of it, mapped files: program, GL driver, libraries
#   rss headless X MB          and the same for the headless app
#
#   bash scripts/memory.sh [SECONDS] [GAME]
# MEMORY_BUILD_DIR (default build/release) holds the zentak to run; GAME is merge (default)
# or bricks.
set -u
seconds=${1:-300}
game=${2:-merge}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 10 || seconds > 86400)); then
    echo "usage: scripts/memory.sh [SECONDS (10 to 86400)] [merge|bricks]" >&2
    exit 2
fi
if [[ "$game" != merge && "$game" != bricks ]]; then
    echo "memory: GAME is merge or bricks, not '$game'" >&2
    exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${MEMORY_BUILD_DIR:-$root/build/release}/zentak
if [[ ! -x "$bin" ]]; then
    echo "memory: no zentak at $bin (build it, or set MEMORY_BUILD_DIR)" >&2
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/zentak-memory.XXXXXX")
xvfb_pid=
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, numbered by the server.
start_display() {
    if ! command -v Xvfb >/dev/null; then
        echo "memory: no Xvfb to run the window app on" >&2
        return 1
    fi
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local number= i
    for ((i = 0; i < 100; ++i)); do
        [[ -n "$number" ]] && break
        sleep 0.1
        number=$(tr -dc 0-9 <"$work/display")
    done
    if [[ -z "$number" ]]; then
        echo "memory: Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$number"
}

# kB of VmRSS, and of mapped files, of `pid`.
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
files_kb() {
    awk '/^Rss:/ {rss = $2} /^Anonymous:/ {anon = $2} END {print rss - anon}' \
        "/proc/$1/smaps_rollup" 2>/dev/null
}
mb() { awk -v kb="$1" 'BEGIN {printf "%.1f", kb / 1024}'; }

# Runs the app with `args` for `seconds` and prints its lines under `name`.
measure() {
    local name=$1
    shift
    mkdir -p "$work/data-$name"
    "$bin" "$@" --game "$game" --autoplay --data-dir "$work/data-$name" \
        >"$work/$name.out" 2>"$work/$name.err" &
    local pid=$! first= last= peak=0 files=0 t kb
    for ((t = 10; t <= seconds; t += 10)); do
        sleep 10
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "memory: the $name app ended after $((t - 10)) s; see below" >&2
            tail -5 "$work/$name.err" >&2
            return 1
        fi
        kb=$(rss_kb "$pid")
        [[ -z "$kb" ]] && continue
        [[ -z "$first" ]] && first=$kb
        last=$kb
        ((kb > peak)) && peak=$kb
        files=$(files_kb "$pid")
    done
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "rss $name $(mb "$last") MB"
    echo "rss $name first $(mb "$first") MB"
    echo "rss $name peak $(mb "$peak") MB"
    echo "rss $name files $(mb "${files:-0}") MB"
}

echo "memory: $game for $seconds s each, window then headless"
status=0
if start_display; then
    measure window || status=1
else
    status=1
fi
measure headless --headless --seconds 100000 || status=1
exit $status
