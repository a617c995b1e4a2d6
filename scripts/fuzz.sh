#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each for SECONDS, then prints the
# executions and crashes of every target.
#   scripts/fuzz.sh SECONDS [TARGET...]
# FUZZ_BUILD_DIR (default build/fuzz) is the build folder; FUZZ_JOBS runs that many targets
# at a time (default 1); FUZZ_RUNS, when set, also ends a target after that many
# executions. Corpora grow in <build>/fuzz-corpus/<target>; crash inputs land in
# <build>/fuzz-crashes/<target>.
set -euo pipefail

seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
jobs=${FUZZ_JOBS:-1}
all=(fuzz_save_record_plain fuzz_save_record_encrypted fuzz_record_json
     fuzz_remote_config_document fuzz_remote_config_cache fuzz_settings_file
     fuzz_merge_skins fuzz_merge_layouts fuzz_localization)
[[ $# -gt 0 ]] && targets=("$@") || targets=("${all[@]}")

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j 3 --target "${targets[@]}" make_encrypted_seeds

# Encrypted seeds are the plain ones sealed under the default pass phrase, made afresh so
# they follow the record format.
enc_seeds="$build/fuzz-seeds/save_record_encrypted"
"$build/fuzz/make_encrypted_seeds" "$enc_seeds" "$root"/fuzz/seeds/save_record_plain/*

seeds_of() {
    case $1 in
        fuzz_merge_skins) echo "$root/assets/merge/skins.json" ;;
        fuzz_merge_layouts) echo "$root/assets/merge/start_layouts.json" ;;
        fuzz_localization) echo "$root"/assets/localization/*.json ;;
        fuzz_save_record_encrypted) echo "$enc_seeds"/* ;;
        *) local d="$root/fuzz/seeds/${1#fuzz_}"; [[ -d $d ]] && echo "$d"/* ;;
    esac
}

run_one() {
    local t=$1 corpus="$build/fuzz-corpus/$1" crashes="$build/fuzz-crashes/$1"
    mkdir -p "$corpus" "$crashes"
    for seed in $(seeds_of "$t"); do cp -n "$seed" "$corpus/" 2>/dev/null || true; done
    # -rss_limit_mb: a reader that grows without bound is a finding, not a slow run.
    local runs=()
    [[ -n ${FUZZ_RUNS:-} ]] && runs=(-runs="$FUZZ_RUNS")
    "$build/fuzz/$t" "$corpus" -max_total_time="$seconds" "${runs[@]}" -print_final_stats=1 \
        -rss_limit_mb=2048 -timeout=10 -max_len=65536 -artifact_prefix="$crashes/" \
        >"$build/fuzz-$t.log" 2>&1 || true
}

running=0
for t in "${targets[@]}"; do
    run_one "$t" &
    running=$((running + 1))
    if ((running >= jobs)); then wait -n; running=$((running - 1)); fi
done
wait

printf '%-30s %14s %9s %8s\n' target executions seconds crashes
status=0
for t in "${targets[@]}"; do
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$t.log" | grep -o '[0-9]*$' || echo "?")
    secs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$build/fuzz-$t.log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "?")
    found=$(find "$build/fuzz-crashes/$t" -type f | wc -l)
    printf '%-30s %14s %9s %8s\n' "$t" "${execs:-?}" "${secs:-?}" "$found"
    ((found == 0)) || status=1
done
exit $status
