#!/usr/bin/env bash
# Screenshots of the app in a real window (the desktop host) on a virtual X display (Xvfb) with a
# window manager (openbox, which carries out the fullscreen request), at the main menu:
#   resized_*.png     a 1280x720 window, then resized by xdotool to 1280x1024 (5:4), 1920x1080
#                     (16:9) and 2520x1080 (21:9): the picture made for 16:9 is scaled to fit, centred,
#                     between black bars; then F11 (fullscreen.png, the whole 2560x1440 screen) and the
#                     settings store checked for the remembered choice
#   started_*.png     a window started at each of those sizes: the layout made for its shape
# Fails when a bar that should be black is not, or the design area is black where it should show.
# Usage: tests/scripts/window_shots.sh [OUT_DIR]. PNGs go to OUT_DIR (default build/screens/window/);
# the data directories live in a fresh temporary directory removed afterwards. Needs Xvfb, openbox,
# xdotool, ffmpeg and sqlite3 (config/debian-packages).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "${1:-$root/build/screens/window}" && cd "${1:-$root/build/screens/window}" && pwd)
rm -f "$out"/*.png
# The plain asset tree of the build (SEMBA_ASSET_DIR names another, as for the tests).
assets=${SEMBA_ASSET_DIR:-$root/build/assets}
source "$root/tests/scripts/virtual_display.sh"
work_dir window
start_xvfb 2560x1440
# The window manager's settings and caches are those of the run, not the user's.
export DISPLAY=$display SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
# Windows without a frame, in the top-left corner: the window's inside is what the grabs take.
cat > "$work/openbox.xml" <<'XML'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><keepBorder>no</keepBorder></theme>
  <applications>
    <application class="*">
      <decor>no</decor>
      <position force="yes"><x>0</x><y>0</y></position>
    </application>
  </applications>
</openbox_config>
XML
openbox --sm-disable --config-file "$work/openbox.xml" > "$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool search --name "^Openbox$" > /dev/null && break; sleep 0.1; done

failed=0
# The colour of one pixel of a PNG as "r g b".
pixel() { ffmpeg -loglevel error -i "$1" -vf "crop=1:1:$2:$3" -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | xargs; }
expect_black() {
    if [[ $(pixel "$1" "$2" "$3") != "0 0 0" ]]; then
        echo "window_shots: $(basename "$1") at $2,$3 should be a black bar: $(pixel "$1" "$2" "$3")" >&2
        failed=1
    fi
}
expect_picture() {
    if [[ $(pixel "$1" "$2" "$3") == "0 0 0" ]]; then
        echo "window_shots: $(basename "$1") at $2,$3 should show the app, not a bar" >&2
        failed=1
    fi
}
# The app's window into a PNG, checking its size.
grab() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    if [[ $WIDTH != "$2" || $HEIGHT != "$3" ]]; then
        echo "window_shots: $1: the window is ${WIDTH}x$HEIGHT, not $2x$3" >&2
        failed=1
    fi
    ffmpeg -loglevel error -y -f x11grab -video_size "${WIDTH}x$HEIGHT" -i "$display+$X,$Y" -frames:v 1 "$out/$1.png"
}

# Starts the app in a window on the main menu (extra arguments are passed on); sets $app and $window.
start() {
    local name=$1
    shift
    "$root/build/bin/semba" --screen menu --offline --asset-dir "$assets" --data-dir "$work/data-$name" "$@" \
        > "$work/$name.log" 2>&1 &
    app=$!
    pids+=("$app")
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app" | head -1)
    sleep 3  # the menu's entrance
}
stop() {
    kill "$app"
    wait "$app" || true
}

start resized --size 1280x720
grab resized_1280x720 1280 720
expect_picture "$out/resized_1280x720.png" 4 360
expect_picture "$out/resized_1280x720.png" 1275 360
for size in 1280x1024 1920x1080 2520x1080; do
    w=${size%x*} h=${size#*x}
    xdotool windowsize --sync "$window" "$w" "$h"
    sleep 1.5
    grab "resized_$size" "$w" "$h"
done
# 1366 x 768 of design scaled to fit: bars above and below at 5:4, beside it at 21:9, none at 16:9.
expect_black "$out/resized_1280x1024.png" 640 40
expect_black "$out/resized_1280x1024.png" 640 990
expect_picture "$out/resized_1280x1024.png" 640 512
expect_picture "$out/resized_1920x1080.png" 4 540
expect_picture "$out/resized_1920x1080.png" 1915 540
expect_black "$out/resized_2520x1080.png" 40 540
expect_black "$out/resized_2520x1080.png" 2480 540
expect_picture "$out/resized_2520x1080.png" 1260 540

# F11 (through the X server's keyboard, to the focused window): desktop fullscreen, remembered.
xdotool windowfocus --sync "$window"
xdotool key F11
sleep 1.5
grab fullscreen 2560 1440
expect_picture "$out/fullscreen.png" 1280 40
expect_picture "$out/fullscreen.png" 1280 1400
expect_picture "$out/fullscreen.png" 20 720  # 16:9 like the window it started as
stop
stored=$(sqlite3 "$work/data-resized/settings.sqlite" "select value from kv where key = 'desktop_fullscreen'" 2>&1 || true)
if [[ $stored != 1 ]]; then
    echo "window_shots: the settings store does not hold the fullscreen choice (got: $stored)" >&2
    failed=1
fi

for size in 1280x1024 1920x1080 2520x1080; do
    w=${size%x*} h=${size#*x}
    start "started_$size" --size "$size"
    grab "started_$size" "$w" "$h"
    stop
done
# Made for its shape: no bars at 5:4 and 16:9; at 21:9 the widest design (1664 x 768) leaves two.
expect_picture "$out/started_1280x1024.png" 4 512
expect_picture "$out/started_1280x1024.png" 640 4
expect_picture "$out/started_1920x1080.png" 4 540
expect_black "$out/started_2520x1080.png" 40 540
expect_picture "$out/started_2520x1080.png" 200 540

ls "$out"/*.png
exit "$failed"
