#!/usr/bin/env bash
# Whole-process CPU time of the app standing on one screen in a window, over a stretch of seconds:
# the cost of frames where little or nothing moves. Runs under Xvfb (a virtual X server) when no
# display is given, from a fresh temporary data directory.
#   bench/idle_cpu.sh [semba binary] [screen] [WIDTHxHEIGHT] [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bin/semba}
screen=${2:-menu}
size=${3:-1280x720}
seconds=${4:-10}
warmup=4
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() {
    "$bin" --asset-dir "$root/build/assets" --data-dir "$data" --screen "$screen" --size "$size" --offline \
        >/dev/null 2>&1 &
    local pid=$!
    sleep "$warmup"
    local ticks=$(getconf CLK_TCK)
    local t0 w0 t1
    t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    w0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    local wall
    wall=$(echo "$(date +%s.%N) - $w0" | bc -l)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$screen at $size: $(echo "($t1 - $t0) / $ticks" | bc -l | xargs printf '%.2f') s CPU over $(printf '%.1f' "$wall") s =" \
        "$(echo "100 * ($t1 - $t0) / $ticks / $wall" | bc -l | xargs printf '%.1f')% of one core"
}
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$bin" "$screen" "$size" "$seconds"
fi
run
