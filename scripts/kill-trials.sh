#!/usr/bin/env bash
# SIGKILL trials during save storms: the release app plays a game headless with the bot
# (bricks saves at every round, which the unthrottled headless loop makes many a second;
# merge saves at every pause, sent as SIGUSR1/SIGUSR2 in a tight loop) and is killed hard
# at a random moment. After each kill every record must load and hold the bytes of the
# last save that completed before the kill (or of a newer one whose rename was under way).
# The saves are read from a system-call trace of the run, so nothing in the app is changed
# to observe them. Each game keeps its data folder across its trials, so every restart also
# loads what the last kill left.
#
#   bash scripts/kill-trials.sh N
# KILL_BUILD_DIR (default build/release) is the release-preset build folder (KILL_BIN, when
# set, is a built program to use instead); KILL_JOBS runs that many trials at a time
# (default 2), each worker in data folders of its own.
set -u
trials=${1:-}
if ! [[ "$trials" =~ ^[0-9]+$ ]] || ((trials < 1 || trials > 100000)); then
    echo "usage: scripts/kill-trials.sh N   (1 to 100000)" >&2
    exit 2
fi
command -v strace >/dev/null || { echo "kill-trials: needs strace" >&2; exit 2; }
command -v python3 >/dev/null || { echo "kill-trials: needs python3" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KILL_BUILD_DIR:-$root/build/release}
jobs=${KILL_JOBS:-2}
# shellcheck source=lib/zentak-bin.sh
source "$root/scripts/lib/zentak-bin.sh"
zentak_bin kill-trials release "$build" "${KILL_BIN:-}" || exit 1
work=$(mktemp -d "${TMPDIR:-/tmp}/zentak-kill.XXXXXX")
checker="$work/check.py"

# Reads the trace of one run and the data folder after the kill. Prints one line per
# problem; exit status 1 when there is any.
cat >"$checker" <<'PY'
import os, re, sys

trace, folder = sys.argv[1], sys.argv[2]
hexstr = re.compile(r'"((?:\\x[0-9a-f]{2})*)"')

def decode(s):
    return bytes(int(s[i + 2:i + 4], 16) for i in range(0, len(s), 4))

fds = {}        # fd -> path of an open temporary file
content = {}    # temporary path -> bytes written to it
pending = {}    # pid -> the start of a call the trace split in two
completed = {}  # record path -> bytes of its last completed save
inflight = {}   # record path -> bytes of a rename under way at the kill
saves = 0

def finish(call, args, result):
    global saves
    strings = [decode(m) for m in hexstr.findall(args)]
    if call == 'openat' and strings and result is not None and result >= 0:
        path = strings[0].decode(errors='replace')
        if os.path.basename(path).startswith('.') and path.endswith('.tmp'):
            fds[result] = path
            content[path] = b''
        else:
            fds.pop(result, None)
    elif call == 'close':
        m = re.match(r'\s*(\d+)', args)
        if m: fds.pop(int(m.group(1)), None)
    elif call == 'write':
        m = re.match(r'\s*(\d+),', args)
        if m and int(m.group(1)) in fds and strings and result is not None and result > 0:
            content[fds[int(m.group(1))]] += strings[0][:result]
    elif call in ('rename', 'renameat', 'renameat2') and len(strings) >= 2:
        src = strings[0].decode(errors='replace')
        dst = strings[1].decode(errors='replace')
        if src in content:
            if result == 0:
                completed[dst] = content.pop(src)
                inflight.pop(dst, None)
                saves += 1
            elif result is None:
                inflight[dst] = content[src]

# "= ?": the kill came during the call, which may or may not have taken effect.
line_re = re.compile(r'^(\d+) +(\w+)\((.*)\) += (-?\d+|\?)')
start_re = re.compile(r'^(\d+) +(\w+)\((.*) <unfinished \.\.\.>$')
resume_re = re.compile(r'^(\d+) +<\.\.\. (\w+) resumed>(.*)\) += (-?\d+|\?)')
with open(trace, errors='replace') as f:
    for raw in f:
        raw = raw.rstrip('\n')
        if m := line_re.match(raw):
            finish(m.group(2), m.group(3), None if m.group(4) == '?' else int(m.group(4)))
        elif m := start_re.match(raw):
            pending[m.group(1)] = (m.group(2), m.group(3))
        elif m := resume_re.match(raw):
            call, args = pending.pop(m.group(1), (m.group(2), ''))
            finish(call, args + m.group(3), None if m.group(4) == '?' else int(m.group(4)))
# A call the kill cut off never finished: a rename may or may not have happened.
for call, args in pending.values():
    finish(call, args, None)

problems = 0
for path, data in sorted(completed.items()):
    try:
        with open(path, 'rb') as f:
            now = f.read()
    except OSError as e:
        print(f'LOST {path}: {e}')
        problems += 1
        continue
    if now != data and now != inflight.get(path):
        print(f'STALE OR DAMAGED {path}: {len(now)} bytes, last completed save {len(data)} bytes')
        problems += 1
print(f'saves={saves} records={len(completed)}')
sys.exit(1 if problems else 0)
PY

# One worker: trials FIRST, FIRST + STEP, ... up to N, alternating the games.
worker() {
    local w=$1 t game data dir tracer app span i status ids bad=0
    for ((t = w; t <= trials; t += jobs)); do
        game=$([[ $((t % 2)) == 0 ]] && echo merge || echo bricks)
        data="$work/data-$w-$game"
        dir="$work/trial-$t"
        mkdir -p "$data" "$dir"
        strace -f -qq --seccomp-bpf -e trace=openat,write,close,rename,renameat,renameat2 \
            -s 4194304 -xx -o "$dir/trace" \
            "$bin" --headless --seconds 10000000 --seed "$t" --game "$game" --autoplay \
            --data-dir "$data" >"$dir/out" 2>&1 &
        tracer=$!
        app=""
        for ((i = 0; i < 200; ++i)); do
            app=$(pgrep -P "$tracer" | head -1)
            [[ -n "$app" ]] && break
            sleep 0.01
        done
        # Pauses only once the app handles them (an early SIGUSR1 would end it).
        if [[ $game == merge && -n "$app" ]]; then
            for ((i = 0; i < 500; ++i)); do
                local caught
                caught=$(awk '/^SigCgt:/ {print $2}' "/proc/$app/status" 2>/dev/null)
                [[ -n "$caught" ]] && (((16#$caught >> 9) & 1)) && break
                sleep 0.005
            done
        fi
        # Start-up (loading what the last kill left), then the storm: bricks 0.3 to 3.3 s;
        # merge 2 to 6 s, as its pause saves begin after 5 s of game time.
        if [[ $game == merge ]]; then span=$((2000 + (t * 7919) % 4000)); else span=$((300 + (t * 7919) % 3000)); fi
        local end=$(($(date +%s%3N) + span))
        while (($(date +%s%3N) < end)); do
            # The app reads the background state once a frame: each state is held a while.
            if [[ $game == merge && -n "$app" ]]; then
                kill -USR1 "$app" 2>/dev/null
                sleep 0.04
                kill -USR2 "$app" 2>/dev/null
            fi
            sleep 0.04
        done
        if [[ -n "$app" ]]; then
            kill -KILL "$app" 2>/dev/null
        else
            echo "trial $t ($game): the program did not start"
            kill -KILL "$tracer" 2>/dev/null
            bad=$((bad + 1))
        fi
        wait "$tracer" 2>/dev/null
        if ! python3 "$checker" "$dir/trace" "$data" >"$dir/check" 2>&1; then
            echo "trial $t ($game): $(grep -v '^saves=' "$dir/check" | head -3)"
            bad=$((bad + 1))
        fi
        # Every record the folder holds loads with the game's own reader.
        if ! ids=$("$bin" save list --data-dir "$data" 2>"$dir/list.err"); then
            echo "trial $t ($game): 'zentak save list' failed: $(head -1 "$dir/list.err")"
            bad=$((bad + 1))
        else
            while IFS=$'\t' read -r id _; do
                [[ -n "$id" ]] || continue
                if ! "$bin" save show "$id" --data-dir "$data" >/dev/null 2>"$dir/show.err"; then
                    echo "trial $t ($game): record $id does not load: $(head -1 "$dir/show.err")"
                    bad=$((bad + 1))
                fi
            done <<<"$ids"
        fi
        echo "$t $game $(grep '^saves=' "$dir/check")" >>"$work/saves-$w"
        # Keep the folder of a failed trial; drop the trace of a good one (they are large).
        grep -q '^saves=' "$dir/check" && ! grep -qv '^saves=' "$dir/check" && rm -f "$dir/trace"
    done
    echo "$bad" >"$work/bad-$w"
}

echo "== $trials trials, $jobs at a time, in $work"
for ((w = 1; w <= jobs; ++w)); do worker "$w" & done
wait

bad=0
for ((w = 1; w <= jobs; ++w)); do bad=$((bad + $(cat "$work/bad-$w" 2>/dev/null || echo 1))); done
total_saves=$(cat "$work"/saves-* | awk -F'saves=' '{split($2, a, " "); n += a[1]} END {print n + 0}')
with_saves=$(cat "$work"/saves-* | grep -c 'saves=[1-9]')
damaged=$(find "$work" -name '*.damaged*' | wc -l)
echo
echo "== trials: $trials killed with SIGKILL; $with_saves of them completed saves before the kill"
echo "== completed saves seen in all trials: $total_saves"
echo "== set-aside damaged copies: $damaged"
if ((bad == 0 && damaged == 0)); then
    echo "kill-trials: 0 records lost or damaged"
    exit 0
fi
echo "kill-trials: $bad problem(s) (kept in $work)"
exit 1
