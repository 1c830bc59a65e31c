#!/usr/bin/env bash
# The release's signing (scripts/sign.sh) with a throwaway self-signed certificate: the program
# file, the installer, the uninstaller inside it and the installer's plug-in are signed, and the
# first three verify with osslsigncode against that certificate and not against another; a
# timestamp server, when one is named, stamps the signature; the password reaches osslsigncode
# through its file, never on a command line; a wrong password, half the settings or a timestamp
# server that does not answer fail loudly; and the signed installer still installs, its
# uninstaller signed.
source "$(dirname "$0")/lib.sh"
for tool in osslsigncode openssl python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing" >&2; exit 77; }
done
sign="$ORVAK_SOURCE_DIR/scripts/sign.sh"
clear_program

# certificate <name>: a self-signed code-signing certificate in $work/<name>.pem (with key), and
# the two as PKCS#12 under the password in $work/<name>.password.
certificate() {
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Orvak test signer $1" \
        -addext keyUsage=critical,digitalSignature -addext extendedKeyUsage=codeSigning \
        -keyout "$work/$1.key" -out "$work/$1.pem" 2>/dev/null || fail "openssl req"
    openssl rand -hex 16 >"$work/$1.password"
    openssl pkcs12 -export -inkey "$work/$1.key" -in "$work/$1.pem" -out "$work/$1.p12" \
        -passout "file:$work/$1.password" || fail "openssl pkcs12"
}
certificate ours
certificate other

# A timestamp server of the test's own, with a certificate for time stamping.
mkdir -p "$work/tsa"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Orvak test timestamps" \
    -addext keyUsage=critical,digitalSignature -addext extendedKeyUsage=critical,timeStamping \
    -keyout "$work/tsa/tsa.key" -out "$work/tsa/tsa.pem" 2>/dev/null || fail "openssl req (timestamps)"
coproc tsa { exec python3 "$ORVAK_SOURCE_DIR/tests/win32/installer/timestamp_server.py" "$work/tsa" 2>"$work/tsa.log"; }
started_pids+=("$tsa_PID")
read -r -t 10 tsa_port <&"${tsa[0]}" || fail "the timestamp server did not start: $(cat "$work/tsa.log")"
timestamp_url="http://127.0.0.1:$tsa_port"

# osslsigncode behind a shim that records its arguments.
mkdir -p "$work/shim"
cat >"$work/shim/osslsigncode" <<SHIM
#!/bin/sh
printf '%s\n' "\$*" >>"$work/osslsigncode.args"
exec "$(command -v osslsigncode)" "\$@"
SHIM
chmod +x "$work/shim/osslsigncode"
export PATH="$work/shim:$PATH"

# What is asked of osslsigncode does not hang on how one version or another words its report
# (Debian 12's 2.5 and the backports' 2.9 differ): the exit status of `verify`, the certificate
# in the signature compared with the one it should be, and the two lines on the timestamp that
# every version prints alike.

# verifies <file> <name>: the signature verifies against the certificate <name>.
verifies() {
    osslsigncode verify -CAfile "$work/$2.pem" -TSA-CAfile "$work/tsa/tsa.pem" -in "$1" \
        >"$work/verify.log" 2>&1
}

# fields <certificates>: what tells one certificate from another.
fields() { openssl x509 -noout -subject -issuer -serial -fingerprint -sha256; }

# signed_by <file> <name>: the signer's certificate in the file's signature is <name>'s.
signed_by() {
    rm -f "$work/signature.pem"
    osslsigncode extract-signature -pem -in "$1" -out "$work/signature.pem" >/dev/null 2>&1 ||
        return 1
    [ "$(openssl pkcs7 -in "$work/signature.pem" -print_certs | fields)" = "$(fields <"$work/$2.pem")" ]
}

# timestamp <file> <CA file>: "ok" when the signature's timestamp verifies against the time
# stamping certificates of <CA file>, "failed" when it does not, "none" without a timestamp.
timestamp() {
    osslsigncode verify -CAfile "$work/ours.pem" -TSA-CAfile "$2" -in "$1" >"$work/verify.log" 2>&1
    if grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log"; then
        echo ok
    elif grep -q '^Timestamp is not available' "$work/verify.log"; then
        echo none
    else
        echo failed
    fi
}

program="$work/Orvak Screen Saver.scr"
cp "$ORVAK_PROGRAM" "$program"
export ORVAK_SIGN_PKCS12="$work/ours.p12" ORVAK_SIGN_PASSWORD_FILE="$work/ours.password"
unset ORVAK_SIGN_TIMESTAMP_URL

# Half the settings, or a wrong password: an error, and the file as it was.
ORVAK_SIGN_PASSWORD_FILE= bash "$sign" "$program" 2>/dev/null && fail "signing without a password file succeeded"
code=0
ORVAK_SIGN_PASSWORD_FILE="$work/none" bash "$sign" --configured 2>/dev/null || code=$?
expect "--configured with a missing password file" "$code" 2
ORVAK_SIGN_PASSWORD_FILE="$work/other.password" bash "$sign" "$program" 2>/dev/null &&
    fail "signing with a wrong password succeeded"
ORVAK_SIGN_TIMESTAMP_URL="http://127.0.0.1:1" bash "$sign" "$program" 2>/dev/null &&
    fail "signing with a timestamp server that does not answer succeeded"
cmp -s "$program" "$ORVAK_PROGRAM" || fail "a failed signing changed the program file"

# The program file with a timestamp, the installer without.
ORVAK_SIGN_TIMESTAMP_URL="$timestamp_url" bash "$sign" "$program" >/dev/null ||
    fail "the program file could not be signed"
bash "$ORVAK_SOURCE_DIR/packaging/windows/make-installer.sh" "$ORVAK_BUILD" "$program" \
    "$work/Orvak-ss-setup.exe" >/dev/null || fail "make-installer with signing"
bash "$sign" "$work/Orvak-ss-setup.exe" >/dev/null || fail "the installer could not be signed"
for file in "$program" "$work/Orvak-ss-setup.exe"; do
    verifies "$file" ours || { cat "$work/verify.log" >&2; fail "$(basename "$file") does not verify"; }
    ! verifies "$file" other || fail "$(basename "$file") verifies against another certificate"
    signed_by "$file" ours || fail "$(basename "$file") is not signed with the certificate given"
done
stamp=$(timestamp "$program" "$work/tsa/tsa.pem")
[ "$stamp" = ok ] ||
    { cat "$work/verify.log" >&2; fail "the program file's signature has no valid timestamp ($stamp)"; }
expect "the program file's timestamp checked against another server's certificate" \
    "$(timestamp "$program" "$work/other.pem")" failed
expect "the timestamp of the installer, signed without a timestamp server" \
    "$(timestamp "$work/Orvak-ss-setup.exe" "$work/tsa/tsa.pem")" none
# Four signings (program, the installer's plug-in, uninstaller, installer) and the two refused
# ones above, none with the password on its command line.
expect "osslsigncode sign runs" "$(grep -c '^sign ' "$work/osslsigncode.args")" 6
grep -q '^sign .*/OrvakSetup\.dll' "$work/osslsigncode.args" || fail "the plug-in was not signed"
! grep -qFf "$work/ours.password" "$work/osslsigncode.args" || fail "the password was on a command line"
grep -q -- "-readpass $work/ours.password" "$work/osslsigncode.args" || fail "no -readpass"

# The signed installer still passes its own check and installs; its uninstaller is signed.
ORVAK_INSTALLER="$work/Orvak-ss-setup.exe" run_installer /S
expect "the signed installer's exit code" "$install_code" 0
for file in "$windows/Orvak Screen Saver.scr" "$windows/orvak/uninstall.exe"; do
    [ -f "$file" ] || fail "the signed installer did not install $(basename "$file")"
    verifies "$file" ours || { cat "$work/verify.log" >&2; fail "the installed $(basename "$file") does not verify"; }
    signed_by "$file" ours || fail "the installed $(basename "$file") is not signed with the certificate given"
done
uninstall_silently
clear_program
