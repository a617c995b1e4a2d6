#!/usr/bin/env bash
# Soak run: both games played by the bot under the address and undefined-behaviour
# sanitizers, sent to the background and back, killed hard and restarted, for MINUTES
# minutes. Prints what the sanitizers found, the resident memory over time and whether
# every save record still loads.
#
#   bash scripts/soak.sh MINUTES
# SOAK_BUILD_DIR (default build/asan) is the asan-preset build folder to use; SOAK_BIN,
# when set, is an asan-built program to use instead.
set -u
minutes=${1:-}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || ((minutes < 1 || minutes > 1440)); then
    echo "usage: scripts/soak.sh MINUTES   (1 to 1440)" >&2
    exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
build=${SOAK_BUILD_DIR:-$root/build/asan}
# shellcheck source=lib/zentak-bin.sh
source "$root/scripts/lib/zentak-bin.sh"
zentak_bin soak asan "$build" "${SOAK_BIN:-}" || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/zentak-soak.XXXXXX")
data="$work/data"
logs="$work/logs"
mkdir -p "$data" "$logs"
# A local file as the remote-configuration source, so the fetch path runs too.
printf '{"merge_blocks_time": "0.2", "empty_block_chance": 10}\n' >"$data/remote.json"
printf '{"remote_config_source": "remote.json"}\n' >"$data/settings.json"
export ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1"
rss_log="$work/rss.tsv"
echo -e "elapsed_s\tlaunch\tgame\trss_kib" >"$rss_log"

start=$(date +%s)
deadline=$((start + minutes * 60))
launch=0
kills=0
quits=0
pauses=0
bad_exits=0
games=(merge bricks)
RANDOM=1

# Samples the child's resident memory every second while it runs for `seconds`.
watch_for() {
    local pid=$1 seconds=$2 game=$3 i rss
    for ((i = 0; i < seconds; ++i)); do
        kill -0 "$pid" 2>/dev/null || return 1
        rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
        [[ -n "$rss" ]] && echo -e "$(($(date +%s) - start))\t$launch\t$game\t$rss" >>"$rss_log"
        sleep 1
    done
    return 0
}

echo "== soaking for $minutes minute(s) in $work"
while (($(date +%s) < deadline)); do
    launch=$((launch + 1))
    # Each launch opens the other game through the menu, as the boot's bot hook does.
    game=${games[$((launch % 2))]}
    "$bin" --headless --seconds 10000000 --seed "$launch" --game "$game" --autoplay \
        --data-dir "$data" >"$logs/run-$launch.out" 2>"$logs/run-$launch.err" &
    pid=$!
    left=$((deadline - $(date +%s)))
    span=$((5 + RANDOM % 20))
    ((span > left)) && span=$((left > 2 ? left : 2))
    half=$((span / 2))
    watch_for "$pid" "$half" "$game"
    # Background and back, as a phone does.
    if kill -USR1 "$pid" 2>/dev/null; then
        sleep 1
        kill -USR2 "$pid" 2>/dev/null
        pauses=$((pauses + 1))
    fi
    watch_for "$pid" "$((span - half))" "$game"
    if ((launch % 3 == 0)); then
        # A normal quit, so the leak checker reports at exit.
        kill -TERM "$pid" 2>/dev/null
        wait "$pid"
        status=$?
        quits=$((quits + 1))
        if ((status != 0)); then
            bad_exits=$((bad_exits + 1))
            echo "launch $launch ($game): exit status $status after a quit"
        fi
    else
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        kills=$((kills + 1))
    fi
    # Every record must still load after whatever the last run went through.
    if ! "$bin" save list --data-dir "$data" >"$logs/list-$launch.txt" 2>&1; then
        echo "launch $launch: 'zentak save list' failed:"
        cat "$logs/list-$launch.txt"
    fi
done

echo
echo "== runs: $launch launches, $kills killed (SIGKILL), $quits quit (SIGTERM), $pauses paused and resumed, $bad_exits bad exits"

echo
echo "== sanitizer findings"
found=0
for f in "$logs"/asan.* "$logs"/ubsan.*; do
    [[ -e "$f" ]] || continue
    found=$((found + 1))
    echo "-- $f"
    grep -E "ERROR|runtime error|SUMMARY" "$f" | head -5
done
if grep -l "runtime error\|AddressSanitizer\|LeakSanitizer" "$logs"/run-*.err >/dev/null 2>&1; then
    for f in $(grep -l "runtime error\|AddressSanitizer\|LeakSanitizer" "$logs"/run-*.err); do
        found=$((found + 1))
        echo "-- $f"
        grep -E "runtime error|ERROR|SUMMARY" "$f" | head -5
    done
fi
((found == 0)) && echo "none"

echo
echo "== resident memory (KiB) per launch: first, last and highest sample"
awk -F'\t' 'NR > 1 {
        if (!($2 in first)) { first[$2] = $4; game[$2] = $3; order[++n] = $2 }
        last[$2] = $4; if ($4 > top[$2]) top[$2] = $4 }
    END { printf "%-7s %-7s %10s %10s %10s\n", "launch", "game", "first", "last", "highest"
          for (i = 1; i <= n; ++i) { l = order[i]
              printf "%-7s %-7s %10d %10d %10d\n", l, game[l], first[l], last[l], top[l] } }' \
    "$rss_log"
# The running launch's sample at each mark that the run reached.
for mark in 10 30 60; do
    ((mark <= minutes)) || continue
    awk -F'\t' -v s=$((mark * 60)) -v m="$mark" 'NR > 1 && $1 <= s { line = $0 }
        END { split(line, f, "\t"); if (line != "")
              printf "at %d min: %d KiB (launch %s, %s)\n", m, f[4], f[2], f[3] }' "$rss_log"
done
echo "samples over time: $rss_log"

echo
echo "== save records"
records_bad=0
if ! "$bin" save list --data-dir "$data" >"$work/list.txt" 2>&1; then
    echo "'zentak save list' failed:"
    cat "$work/list.txt"
    records_bad=1
else
    cat "$work/list.txt"
    while IFS=$'\t' read -r id _; do
        [[ -n "$id" ]] || continue
        if "$bin" save show "$id" --data-dir "$data" >/dev/null 2>"$work/show.err"; then
            echo "loads: $id"
        else
            echo "DOES NOT LOAD: $id ($(head -1 "$work/show.err"))"
            records_bad=1
        fi
    done <"$work/list.txt"
fi
damaged=$(find "$data" -name '*.damaged' | wc -l)
echo "set-aside damaged copies: $damaged"

echo
if ((found == 0 && records_bad == 0 && bad_exits == 0)); then
    echo "soak: clean"
    exit 0
fi
echo "soak: problems found (logs in $logs)"
exit 1
