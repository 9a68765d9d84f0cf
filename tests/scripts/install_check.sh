#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks the XDG layout (program, desktop entry, icons, asset
# tree) and that the installed program starts on its own asset tree with no missing picture. When the
# build has the browser helper, it is installed beside the program, and (where Xvfb is found) the
# installed program in a window on the more-apps page starts that very helper. The prefix is a temporary
# directory, removed afterwards. Usage: tests/scripts/install_check.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/scripts/virtual_display.sh"
work_dir install
prefix=$work
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/semba share/applications/semba.desktop share/icons/hicolor/48x48/apps/semba.png \
    share/icons/hicolor/128x128/apps/semba.png share/icons/hicolor/256x256/apps/semba.png \
    share/icons/hicolor/scalable/apps/semba.svg share/semba/assets/gfx/Title.png; do
  [[ -s "$prefix/$f" ]] || { echo "install: $f is missing" >&2; exit 1; }
done
entry="$prefix/share/applications/semba.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Exec=semba' 'Icon=semba'; do
  grep -qxF "$line" "$entry" || { echo "install: the desktop entry lacks $line" >&2; exit 1; }
done
log=$("$prefix/bin/semba" --headless --offline --seconds 1 --data-dir "$prefix/data" 2>&1)
if grep -q HILANG <<<"$log"; then
  echo "install: the installed program misses pictures:" >&2
  grep HILANG <<<"$log" | head >&2
  exit 1
fi
if [[ -x "$build/bin/semba-webview" ]]; then
  [[ -x "$prefix/bin/semba-webview" ]] || { echo "install: bin/semba-webview is missing" >&2; exit 1; }
  if command -v Xvfb >/dev/null; then
    start_xvfb 1024x768
    DISPLAY=$display SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$prefix/cache" XDG_DATA_HOME="$prefix/share-data" \
      XDG_CONFIG_HOME="$prefix/config" "$prefix/bin/semba" --offline --screen more --data-dir "$prefix/data" \
      > "$prefix/window.log" 2>&1 &
    app=$!
    pids+=("$app")
    found=""
    for _ in $(seq 100); do
      for p in /proc/[0-9]*; do
        [[ "$(readlink "$p/exe" 2>/dev/null)" == "$prefix/bin/semba-webview" ]] && found=$p && break
      done
      [[ -n "$found" ]] && break
      sleep 0.1
    done
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    [[ -n "$found" ]] || { echo "install: the installed program did not start its browser helper:" >&2; tail -5 "$prefix/window.log" >&2; exit 1; }
  fi
fi
echo "install: layout and start in $prefix are fine"
