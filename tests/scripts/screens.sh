#!/usr/bin/env bash
# Screenshots of the splash, the opening and the main menu: a first start in a fresh data directory
# (unpacking the shipped package), then a second start taken at fixed moments. PNGs go to /tmp/screens/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=/tmp/screens
rm -rf "$out" && mkdir -p "$out"
"$root/build/bin/semba" --headless --data-dir "$out/data" --script "$root/tests/scripts/first_start.script"
"$root/build/bin/semba" --headless --data-dir "$out/data" --script "$root/tests/scripts/screens.script"
ls "$out"/*.png
