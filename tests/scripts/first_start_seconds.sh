#!/usr/bin/env bash
# A headless first start whose --seconds end while the first-start unpacking still runs: the run waits
# for it, so the data folder is left whole (every sound unpacked, no archive copy, the unpacking noted
# as done), never half-filled. The data folder is temporary. Usage: tests/scripts/first_start_seconds.sh BUILD_DIR
set -euo pipefail
build=$1
data=$(mktemp -d "${TMPDIR:-/tmp}/semba-first-start-XXXXXX")
trap 'rm -rf "$data"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY "$build/bin/semba" --headless --offline --seconds 6 --data-dir "$data" \
  --asset-dir "$build/package/assets" > "$data/run.log" 2>&1 || { cat "$data/run.log"; exit 1; }
[[ ! -e "$data/dat.zip" ]] || { echo "first start: the archive copy is left in the data folder" >&2; exit 1; }
expected=$(find "$build/assets/sfx" -name "*.ogg" | wc -l)
unpacked=$(find "$data/Resources" -name '*.ogg' | wc -l)
((unpacked > 0 && unpacked >= expected)) || { echo "first start: $unpacked sounds unpacked of $expected" >&2; exit 1; }
loaded=$(sqlite3 "$data/settings.sqlite" "SELECT value FROM kv WHERE key = 'assetLoaded'")
[[ $loaded == 1 ]] || { echo "first start: the unpacking is not noted as done ($loaded)" >&2; exit 1; }
echo "first start: $unpacked sounds unpacked, the data folder is whole"
