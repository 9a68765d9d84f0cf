#!/usr/bin/env bash
# Opens the packaged resource archive the way the app does, but with peers' tools: openssl decrypts the
# packaged archive and password file, the marker is cut out at its first position, and Info-ZIP's
# `unzip -P` (fixed password part + password file) must extract every sound of the built tree unchanged.
# Usage: archive-unzip.sh SETTINGS_ENV ASSET_DIR PACKAGE_DIR
set -euo pipefail
source "$1"
assets=$2
package=$3
WORK=$(mktemp -d)
work=$WORK
trap 'rm -rf "$WORK"' EXIT
source "$(dirname "$0")/openssl-lib.sh"

for f in lumo.app log_xs.bdc; do
    openssl_decrypt_asset "$package/internal/data/$f" "$work/$f" || { echo "FAIL: $f does not decrypt"; exit 1; }
done
cmp "$work/lumo.app" "$assets/internal/data/lumo.app"

pos=$(grep -obUaF -- "$ARCHIVE_MARKER" "$work/lumo.app" | head -1 | cut -d: -f1)
[[ -n "$pos" ]] || { echo "FAIL: marker not found"; exit 1; }
(( pos == ARCHIVE_MARKER_POSITION )) || { echo "FAIL: marker at $pos, expected $ARCHIVE_MARKER_POSITION"; exit 1; }
if unzip -tqq -P x "$work/lumo.app" >/dev/null 2>&1; then
    echo "FAIL: the archive opens although the marker is still in it"; exit 1
fi
{ head -c "$pos" "$work/lumo.app"; tail -c +$((pos + ${#ARCHIVE_MARKER} + 1)) "$work/lumo.app"; } > "$work/dat.zip"

password="$ARCHIVE_PASSWORD_FIXED$(cat "$work/log_xs.bdc")"
if unzip -qq -o -P "wrong$password" "$work/dat.zip" -d "$work/wrong" >/dev/null 2>&1; then
    echo "FAIL: the archive opens with a wrong password"; exit 1
fi
unzip -qq -P "$password" "$work/dat.zip" -d "$work/out"

count=0
while IFS= read -r -d '' f; do
    rel=${f#"$assets"/}
    cmp -s "$f" "$work/out/Resources/$rel" || { echo "FAIL: Resources/$rel missing or different"; exit 1; }
    count=$((count + 1))
done < <(find "$assets/sfx" -type f -print0)
extracted=$(find "$work/out" -type f | wc -l)
(( extracted == count )) || { echo "FAIL: archive has $extracted files, built tree $count"; exit 1; }
echo "unzip -P extracted all $count files of the resource archive"
