#!/usr/bin/env bash
# The app against tools/maker-server, headless: a first start (servers from SEMBA_SERVERS) fetches the
# promotion list and pictures into the data directory; a second start (servers from --servers) shows
# the exit dialog with promotion from them and reports the view.
#   tests/scripts/promo_run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
server=
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"$build/bin/maker-server" --port 0 > "$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do grep -q listening "$work/server.log" && break; sleep 0.1; done
url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/server.log" | head -1)

SEMBA_SERVERS=$url "$build/bin/semba" --headless --screen menu --data-dir "$work/data" --seconds 60 > "$work/first.log" 2>&1
for unit in exit_ads_en exit_ads_id farm_puzzle; do
  cmp "$build/maker-server/units/$unit.png" "$work/data/internal/unit_${unit}_ads.png"
done
# The script's screenshot lands in the current directory: the run's own.
(cd "$work" && "$build/bin/semba" --headless --screen menu --servers "$url" --data-dir "$work/data" \
  --script "$root/tests/scripts/exit_ads.script")
port=${url##*:}
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /_requests HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
requests=$(cat <&3)
exec 3<&-
grep -q "GET /cross/v2/ads_view/.*/com\.sembakids\.oldmacdonald/android" <<< "$requests"
[[ $(grep -c "GET /cross/v2/ads_request/com.sembakids.oldmacdonald/android" <<< "$requests") == 2 ]]
echo "promo_run: list and pictures fetched, the exit dialog shown from them"
