#!/usr/bin/env bash
# Makes what signed updates are tested with, into the folder given (default
# tests/platform/.updater), keeping whatever is already there:
#   keys/build.pub, keys/build.key   the key pair a development build trusts (minisign, no password)
#   keys/other.pub, keys/other.key   a second pair, whose signatures the build must refuse
#   tls/ca.pem, tls/ca.key           a certificate authority for the test HTTPS listener
#   tls/server.pem, tls/server.key   its certificate for localhost and 127.0.0.1
# and prints nothing. `--pubkey` prints the Base64 of keys/build.pub (the build setting) instead.
set -euo pipefail
dir="${1:-$(cd "$(dirname "$0")/.." && pwd)/tests/platform/.updater}"
[[ "${1:-}" == --pubkey ]] && dir="$(cd "$(dirname "$0")/.." && pwd)/tests/platform/.updater"
mkdir -p "$dir/keys" "$dir/tls"
# The authority's certificate is read by the program under test, which may run as another user;
# the secret keys are the owner's alone.
chmod 755 "$dir" "$dir/tls"
chmod 700 "$dir/keys"

for name in build other; do
    if [[ ! -s "$dir/keys/$name.pub" || ! -s "$dir/keys/$name.key" ]]; then
        rm -f "$dir/keys/$name.pub" "$dir/keys/$name.key"
        minisign -G -W -p "$dir/keys/$name.pub" -s "$dir/keys/$name.key" >/dev/null
    fi
done

tls="$dir/tls"
if [[ ! -s "$tls/ca.pem" || ! -s "$tls/server.pem" ]]; then
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
        -subj "/CN=Quillmere test authority" -keyout "$tls/ca.key" -out "$tls/ca.pem" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=localhost" \
        -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$tls/server.ext"
    openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial -days 3650 \
        -extfile "$tls/server.ext" -out "$tls/server.pem" 2>/dev/null
    rm -f "$tls/server.csr" "$tls/server.ext" "$tls/ca.srl"
fi
chmod 600 "$tls/ca.key" "$tls/server.key"
chmod 644 "$tls/ca.pem" "$tls/server.pem"

if [[ "${1:-}" == --pubkey ]]; then
    base64 -w0 "$dir/keys/build.pub"
fi
