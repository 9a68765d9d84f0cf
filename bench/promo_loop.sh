#!/usr/bin/env bash
# The longest stretch of the main loop while the promotion client takes in a long list, in a real window
# (under Xvfb when no display is given), against the same run offline as the reference: the maker-server
# stand-in serves UNITS units, the app runs for SECONDS from a fresh data directory, and strace watches
# the main thread's sleeps. The time between one sleep's end and the next sleep's start holds at least
# one whole loop iteration (more when the loop had no time to sleep), so the longest such gap is an upper
# bound of the worst iteration. Stretches over the limit are listed with their time from the start.
#   bench/promo_loop.sh [build dir] [units] [seconds] [limit ms]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
units=${2:-1000}
seconds=${3:-40}
limit=${4:-50}
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$units" "$seconds" "$limit"
fi
work=$(mktemp -d)
server=
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/bin/maker-server" --port 0 --units "$units" >"$work/server.out" 2>&1 &
server=$!
for _ in $(seq 50); do grep -q listening "$work/server.out" && break; sleep 0.1; done
base=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/server.out" | head -1)
[[ -n "$base" ]] || { echo "promo_loop: the maker-server did not start" >&2; exit 1; }

# run NAME ARGS...: the app in a window for $seconds with ARGS; prints its stretches line.
run() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    "$build/bin/semba" --asset-dir "$build/assets" --data-dir "$work/$name" --size 1280x720 "$@" \
        >"$work/$name.out" 2>&1 &
    local app=$!
    sleep 0.2
    strace -p "$app" -ttt -T -e trace=nanosleep,clock_nanosleep -o "$work/$name.sleeps" 2>/dev/null &
    local tracer=$!
    sleep "$seconds"
    kill "$tracer" 2>/dev/null || true
    wait "$tracer" 2>/dev/null || true
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    local pictures
    pictures=$(find "$work/$name" -name 'unit_*_ads.png' | wc -l)
    awk -v limit="$limit" -v name="$name" -v pictures="$pictures" '
        / = / {
            start = $1; match($0, /<[0-9.]+>/); took = substr($0, RSTART + 1, RLENGTH - 2)
            if (!first) first = start
            if (end) {
                gap = (start - end) * 1000; n++
                if (gap > worst) worst = gap
                if (gap > limit) { over++; at = at sprintf(" %.1f ms at %.1f s;", gap, end - first) }
            }
            end = start + took
        }
        END {
            printf "%-8s %5d stretches, the longest %6.1f ms, %d over %d ms, %d promotion pictures stored%s\n",
                   name, n, worst, over, limit, pictures, (over ? "\n         " at : "")
            exit (n == 0)
        }' "$work/$name.sleeps"
}
echo "$units units in the list, $seconds s in a 1280x720 window each:"
run offline --offline
run online --servers "$base"
