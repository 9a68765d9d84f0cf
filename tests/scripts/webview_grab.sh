#!/usr/bin/env bash
# The more-apps page in the real web view: starts tools/maker-server, a virtual X display (Xvfb), the
# app in a window on the more-apps screen, and grabs the display with ffmpeg once the page is up.
# Fails unless the page's orange header is on screen (the browser helper drew it in the app's window).
#   tests/scripts/webview_grab.sh BUILD_DIR [OUT.png]   (default BUILD_DIR/webview-more.png)
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
out=${2:-$build/webview-more.png}
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/scripts/virtual_display.sh"
work_dir webview

"$build/bin/maker-server" --port 0 > "$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$work/server.log" && break; sleep 0.1; done
url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/server.log" | head -1)

start_xvfb 1280x720

# The browser helper keeps its caches and data under the XDG directories: those of the run, not the user's.
DISPLAY=$display SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/share" \
  XDG_CONFIG_HOME="$work/config" "$build/bin/semba" --servers "$url" --screen more --lang id \
  --data-dir "$work/data" > "$work/app.log" 2>&1 &
pids+=($!)

# The header's orange, left of its title.
for _ in $(seq 60); do
  sleep 0.5
  pixel=$(ffmpeg -loglevel error -f x11grab -video_size 1x1 -i "$display+6,60" -frames:v 1 -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | tr -s ' ')
  read -r r g b <<< "$pixel"
  if (( r > 220 && g > 110 && g < 170 && b < 80 )); then
    ffmpeg -loglevel error -y -f x11grab -video_size 1280x720 -i "$display" -frames:v 1 "$out"
    echo "webview_grab: the more-apps page is on screen: $out"
    exit 0
  fi
done
ffmpeg -loglevel error -y -f x11grab -video_size 1280x720 -i "$display" -frames:v 1 "$out" || true
echo "webview_grab: the page did not appear (last pixel: $pixel; the screen is in $out)" >&2
tail -20 "$work/app.log" >&2
exit 1
