#!/usr/bin/env bash
# Decrypts every encrypted file of the package with OpenSSL's command-line tool (not our code) and
# compares it with the plain built file (see openssl-lib.sh for the steps). Fonts are packaged plain and
# must be identical.
# Usage: openssl-decrypt.sh SETTINGS_ENV ASSET_DIR PACKAGE_DIR
set -euo pipefail
source "$1"
assets=$2
package=$3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
source "$(dirname "$0")/openssl-lib.sh"

checked=0
failed=0
while IFS= read -r -d '' enc; do
    rel=${enc#"$package"/}
    if [[ "$rel" == *.ttf ]]; then
        cmp -s "$enc" "$assets/$rel" || { echo "FAIL $rel: packaged font differs"; failed=$((failed + 1)); }
        continue
    fi
    if ! why=$(openssl_decrypt_asset "$enc" "$WORK/content"); then
        echo "FAIL $rel: $why"; failed=$((failed + 1)); continue
    fi
    cmp -s "$WORK/content" "$assets/$rel" || { echo "FAIL $rel: differs from the built file"; failed=$((failed + 1)); continue; }
    checked=$((checked + 1))
done < <(find "$package" -type f -print0)
echo "$checked encrypted files decrypted by openssl to their sources, $failed failures"
(( failed == 0 && checked > 0 ))
