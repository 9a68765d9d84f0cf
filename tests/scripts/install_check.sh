#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks the XDG layout (program, desktop entry, icons, asset
# tree) and that the installed program starts on its own asset tree with no missing picture. The prefix
# is a temporary directory, removed afterwards. Usage: tests/scripts/install_check.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/semba-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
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
echo "install: layout and start in $prefix are fine"
