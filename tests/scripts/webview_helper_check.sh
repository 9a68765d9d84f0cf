#!/usr/bin/env bash
# The browser helper on its own, on a virtual X display, against tools/maker-server: a load redirected
# to a local file ends as "failed" (never left loading), a redirect the app refuses never ends as
# "finished", a page finds nothing it stored (cookie, localStorage) on the helper's next run, and a page
# shown leaves no website data under the run's XDG directories.
#   tests/scripts/webview_helper_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/scripts/virtual_display.sh"
work_dir webview-helper

"$build/bin/maker-server" --port 0 --list-trouble redirect-file > "$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$work/server.log" && break; sleep 0.1; done
url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/server.log" | head -1)
start_xvfb 800x600
export DISPLAY=$display XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/share" XDG_CONFIG_HOME="$work/config"

# visit URL REFUSE SECONDS [UNTIL]: loads URL in a fresh helper, allows every navigation but those whose
# address holds REFUSE (when not empty), and prints the helper's reports until one ends a load (one
# holding UNTIL, when given) or SECONDS have passed.
visit() {
  local target=$1 refuse=$2 seconds=$3 until=${4:-} line id go
  coproc helper { "$build/bin/semba-webview" 2>> "$work/helper.log"; }
  local to=${helper[1]} from=${helper[0]} end=$((SECONDS + seconds))
  echo "load $target" >&"$to"
  while (( SECONDS < end )); do
    IFS= read -r -t 1 line <&"$from" || continue
    echo "$line"
    case "$line" in
      navigate*)
        id=$(cut -d' ' -f2 <<< "$line"); go=1
        [[ -n "$refuse" && "$line" == *"$refuse"* ]] && go=0
        echo "decide $id $go" >&"$to" ;;
      finished*|failed*) [[ -z "$until" || "$line" == *"$until"* ]] && break ;;
    esac
  done
  echo quit >&"$to"
  wait "$helper_PID" 2>/dev/null || true
}

fail() { echo "webview_helper: $*" >&2; tail -5 "$work/helper.log" >&2; exit 1; }

reports=$(visit "$url/cross/v2/ads_request/com.example.app/android" "" 20)
grep -q '^failed' <<< "$reports" || fail "a load redirected to a local file did not fail: $reports"

reports=$(visit "$url/cross/v2/ads_click/1/com.example.app/android" "/app/unit_" 5)
grep -q '^navigate 2 .*/app/unit_1' <<< "$reports" || fail "the redirect was not put to the app: $reports"
! grep -q '^finished' <<< "$reports" || fail "a refused redirect ended as a finished page: $reports"

reports=$(visit "$url/brand/semba?lang=en" "" 20)
grep -q '^finished' <<< "$reports" || fail "the brand page did not load: $reports"
# A page that stores a cookie and a localStorage value finds neither on a second run of the helper.
for run in first second; do
  reports=$(visit "$url/_remember" "" 20 /_remember/result)
  grep -q '^navigate .*/_remember/result?storage=fresh&cookie=fresh' <<< "$reports" ||
    fail "the $run run found what a page stored before: $reports"
done
kept=$(find "$work/cache" "$work/share" -mindepth 1 -maxdepth 1 -name 'semba-webview*' 2>/dev/null || true)
[[ -z "$kept" ]] || fail "website data outlives the run: $kept"
echo "webview_helper: blocked and refused loads end, and no website data is kept or read back"
