#!/usr/bin/env bash
# Whole-process CPU time of the app standing on one screen in a window, over a stretch of seconds:
# the cost of frames where little or nothing moves. Runs under Xvfb (a virtual X server) when no
# display is given, from a fresh temporary data directory. The stretch starts once the screen has
# settled: 4 s after the start, or after its opening where that is longer (the goodbye is sung and
# its night falls first). The screen "all" measures every idle screen in turn, each `runs` times
# (default 1), and prints a table with the lowest and the highest of its runs. "results" is the results
# dialog over the stopped maze (opened with --dialog). The asset tree is SEMBA_ASSET_DIR when set,
# else build/assets.
#   bench/idle_cpu.sh [semba binary] [screen|all] [WIDTHxHEIGHT] [seconds] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bin/semba}
screen=${2:-menu}
size=${3:-1280x720}
seconds=${4:-10}
runs=${5:-1}
assets=${SEMBA_ASSET_DIR:-$root/build/assets}
idle_screens=(menu chooser coloring_pick coloring stickers memory maze puzzle daycare toothbrush settings grown_ups
  fridge goodbye results)
settle() {
  case $1 in
    goodbye) echo 17 ;;
    *) echo 4 ;;
  esac
}
# The start options that put the app on screen $1.
start_on() {
  case $1 in
    results) echo --screen maze --dialog results ;;
    *) echo --screen "$1" ;;
  esac
}
# Percent of one core used by the app on screen $1 over $seconds.
measure() {
  local data
  data=$(mktemp -d)
  # shellcheck disable=SC2046 # the start options are words of their own
  "$bin" --asset-dir "$assets" --data-dir "$data" $(start_on "$1") --size "$size" --offline >/dev/null 2>&1 &
  local pid=$!
  sleep "$(settle "$1")"
  local ticks t0 w0 t1 wall
  ticks=$(getconf CLK_TCK)
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  w0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  wall=$(echo "$(date +%s.%N) - $w0" | bc -l)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$data"
  echo "100 * ($t1 - $t0) / $ticks / $wall" | bc -l | xargs printf '%.1f'
}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$bin" "$screen" "$size" "$seconds" "$runs"
fi
if [[ $screen != all ]]; then
  echo "$screen at $size: $(measure "$screen")% of one core over $seconds s"
  exit 0
fi
printf '%-14s %s\n' "screen" "% of one core at $size, $seconds s after settling ($runs runs: lowest .. highest)"
for s in "${idle_screens[@]}"; do
  values=()
  for ((i = 0; i < runs; i++)); do values+=("$(measure "$s")"); done
  sorted=$(printf '%s\n' "${values[@]}" | sort -g)
  printf '%-14s %5s .. %5s\n' "$s" "$(head -1 <<<"$sorted")" "$(tail -1 <<<"$sorted")"
done
