#!/usr/bin/env bash
# Signs Windows program files in place (Authenticode, SHA-256, osslsigncode) with a code-signing
# certificate given by the environment:
#   ORVAK_SIGN_PKCS12         the certificate and its private key, a PKCS#12 file
#   ORVAK_SIGN_PASSWORD_FILE  a file holding the PKCS#12 file's password (read by osslsigncode
#                             itself: the password is never on a command line)
#   ORVAK_SIGN_TIMESTAMP_URL  optional: an RFC 3161 timestamp server, so that the signatures
#                             stay valid after the certificate expires
# Usage:
#   scripts/sign.sh FILE...       signs each file; exits 1 when one cannot be signed
#   scripts/sign.sh --configured  exits 0 when a certificate is given, 1 when none is, and 2 when
#                                 the settings are incomplete (a missing or unreadable file)
set -euo pipefail

configured() {
  if [ -z "${ORVAK_SIGN_PKCS12:-}" ] && [ -z "${ORVAK_SIGN_PASSWORD_FILE:-}" ]; then
    return 1
  fi
  local var
  for var in ORVAK_SIGN_PKCS12 ORVAK_SIGN_PASSWORD_FILE; do
    if [ -z "${!var:-}" ]; then
      echo "sign: $var is not set: both ORVAK_SIGN_PKCS12 and ORVAK_SIGN_PASSWORD_FILE are needed" >&2
      return 2
    fi
    if [ ! -r "${!var}" ]; then
      echo "sign: $var names no readable file: ${!var}" >&2
      return 2
    fi
  done
}

if [ "${1:-}" = --configured ]; then
  rc=0
  configured || rc=$?
  exit "$rc"
fi
[ $# -gt 0 ] || { echo "usage: $0 FILE... | --configured" >&2; exit 2; }
rc=0
configured || rc=$?
if [ "$rc" -ne 0 ]; then
  [ "$rc" -eq 1 ] && echo "sign: no certificate given (ORVAK_SIGN_PKCS12)" >&2
  exit 1
fi

options=(-pkcs12 "$ORVAK_SIGN_PKCS12" -readpass "$ORVAK_SIGN_PASSWORD_FILE" -h sha256
  -n "Orvak Screen Saver")
[ -n "${ORVAK_SIGN_TIMESTAMP_URL:-}" ] && options+=(-ts "$ORVAK_SIGN_TIMESTAMP_URL")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for file in "$@"; do
  signed="$file.signed"
  rm -f "$signed"
  if ! osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >"$log" 2>&1; then
    echo "sign: $file could not be signed:" >&2
    cat "$log" >&2
    rm -f "$signed"
    exit 1
  fi
  mv -f "$signed" "$file"
  echo "sign: signed $file"
done
