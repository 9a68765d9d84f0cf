#!/usr/bin/env bash
# Screenshots of the splash, the opening and the main menu: a first start in a fresh data directory
# (unpacking the shipped package), then a second start taken at fixed moments; then the parents' corner
# (settings, dialogs, grown-up check) and the grown-ups' page started directly. Usage: tests/scripts/screens.sh [OUT_DIR]
# PNGs go to OUT_DIR (default build/screens/); the runs' data directories live in a fresh temporary
# directory that is removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "${1:-$root/build/screens}" && cd "${1:-$root/build/screens}" && pwd)
rm -f "$out"/*.png
data=$(mktemp -d "${TMPDIR:-/tmp}/semba-screens-XXXXXX")
trap 'rm -rf "$data"' EXIT
cd "$out"
"$root/build/bin/semba" --headless --data-dir "$data/first" --script "$root/tests/scripts/first_start.script"
"$root/build/bin/semba" --headless --data-dir "$data/first" --script "$root/tests/scripts/screens.script"
# Offline, so the feedback sent on the way stays on this machine.
"$root/build/bin/semba" --headless --offline --screen settings --data-dir "$data/parents" \
  --script "$root/tests/scripts/parents.script"
# The grown-ups' page, in Indonesian on a fresh store, then in English on the store the parents' corner
# left switched to English.
for run in id:fresh en:parents; do
  mkdir -p "$out/grown_ups_${run%%:*}"
  (cd "$out/grown_ups_${run%%:*}" && "$root/build/bin/semba" --headless --offline --screen grown_ups \
    --data-dir "$data/${run#*:}" --script "$root/tests/scripts/grown_ups.script")
done
ls "$out"/*.png "$out"/grown_ups_*/*.png
