# Sourced by the asset checks: opens the app's encrypted file format with OpenSSL's command-line tool
# only (no code of ours). Needs the settings env file sourced first and WORK set to a scratch directory.
#   openssl_decrypt_asset FILE OUT   -> 0 and the content in OUT, or 1 and a reason on stdout
#   SIGN_KEY                          the trailer key, derived with openssl (AES-128-ECB, iterated)

_hex_to_file() { printf '%b' "$(printf '%s' "$1" | sed 's/../\\x&/g')" > "$2"; }
_le32() { local h=$1; echo $(( 16#${h:6:2}${h:4:2}${h:2:2}${h:0:2} )); }

# Sign key: S := IV, K := first 16 key bytes; R times S := AES-128-ECB(K, S), K := S.
_rounds=$(( ASSET_FLAGS >> 16 ))
(( _rounds >= 1 )) || _rounds=1
SIGN_KEY=$ASSET_IV_HEX
_k=${ASSET_KEY_HEX:0:32}
for ((_r = 0; _r < _rounds; _r++)); do
    _hex_to_file "$SIGN_KEY" "$WORK/block"
    SIGN_KEY=$(openssl enc -aes-128-ecb -K "$_k" -nopad -in "$WORK/block" | od -An -v -tx1 | tr -d ' \n')
    _k=$SIGN_KEY
done

# The trailer is checked (check words, size), the body decrypted (openssl checks the PKCS#7 padding) and,
# when the content flags say so, inflated by gzip: a zlib stream is a deflate stream behind a 2-byte
# header, so gzip gets a header of its own and its complaint about the missing gzip trailer is ignored.
openssl_decrypt_asset() {
    local enc=$1 out=$2 n t first second flags usize
    n=$(stat -c %s "$enc")
    (( n > 16 )) || { echo "shorter than a trailer"; return 1; }
    tail -c 16 "$enc" > "$WORK/trailer"
    t=$(openssl enc -d -aes-128-ecb -K "$SIGN_KEY" -nopad -in "$WORK/trailer" | od -An -v -tx1 | tr -d ' \n')
    first=$(_le32 "${t:0:8}")
    second=$(_le32 "${t:8:8}")
    flags=$(( 16#${t:16:2} ))
    usize=$(_le32 "${t:18:8}")
    (( (first ^ second) == ASSET_CHECK_CONSTANT )) || { echo "trailer check words do not match"; return 1; }
    head -c $((n - 16)) "$enc" > "$WORK/body"
    openssl enc -d -aes-256-cbc -K "$ASSET_KEY_HEX" -iv "$ASSET_IV_HEX" -in "$WORK/body" -out "$out" 2>"$WORK/err" ||
        { echo "openssl refused the body: $(cat "$WORK/err")"; return 1; }
    if (( flags & 3 )); then
        { printf '\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03'; tail -c +3 "$out"; } > "$WORK/gz"
        gzip -dc "$WORK/gz" > "$out" 2>/dev/null || true
    fi
    (( usize == $(stat -c %s "$out") )) || { echo "trailer says $usize bytes, content has $(stat -c %s "$out")"; return 1; }
}
