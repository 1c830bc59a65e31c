#!/usr/bin/env bash
# Makes the Windows installer (orvak-setup.nsi) with Debian's NSIS (makensis) from a program file
# and the Windows build it comes from (for the version), with the samples of this tree and the
# licence. When scripts/sign.sh is configured (ORVAK_SIGN_PKCS12...), the uninstaller inside is
# signed as it is made; signing the installer itself is the caller's step, after this.
# Usage: packaging/windows/make-installer.sh WINDOWS_BUILD PROGRAM_FILE OUT.exe
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
windows_build=$(cd "${1:?the Windows build folder}" && pwd)
program="${2:?the program file}"
out="${3:?the installer to make}"
version_nsh="$windows_build/packaging/windows/version.nsh"
for f in "$program" "$version_nsh"; do
  [ -f "$f" ] || { echo "make-installer: $f is missing: build first" >&2; exit 1; }
done
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A text for NSIS's double quotes: $ and " have their escapes there.
nsis_text() {
  local s=${1//\$/\$\$}
  printf '%s' "${s//\"/\$\\\"}"
}

# The samples, one File and one Delete line each: the uninstaller removes exactly what the
# installer put there and leaves whatever else the user has added.
install_lines=() remove_lines=()
for kind in Pictures Music; do
  install_lines+=("  SetOutPath \"\$WINDIR\\orvak\\$kind\"")
  while IFS= read -r -d '' f; do
    install_lines+=("  File \"$(nsis_text "$f")\"")
    remove_lines+=("  Delete \"\$WINDIR\\orvak\\$kind\\$(nsis_text "$(basename "$f")")\"")
  done < <(find "$root/samples/$kind" -maxdepth 1 -type f -print0 | LC_ALL=C sort -z)
done
printf '%s\n' '!macro OrvakInstallSamples' "${install_lines[@]}" '!macroend' \
  '!macro OrvakRemoveSamples' "${remove_lines[@]}" '!macroend' >"$work/samples.nsh"

# The licence with Windows line ends, for the licence page and orvak\LICENSE.txt.
sed 's/$/\r/' "$root/LICENSE" >"$work/LICENSE.txt"

defines=(
  "-DPROGRAM=$program" "-DLICENSE_TEXT=$work/LICENSE.txt" "-DSAMPLES_NSH=$work/samples.nsh"
  "-DVERSION_NSH=$version_nsh" "-DICON=$root/resources/orvak.ico" "-DOUTFILE=$out"
)
sign_rc=0
bash "$root/scripts/sign.sh" --configured || sign_rc=$?
case "$sign_rc" in
  0) defines+=("-DSIGN_UNINSTALLER=bash \"$root/scripts/sign.sh\"") ;;
  1) ;;
  *) exit 1 ;;
esac
rm -f "$out"
if ! makensis -V2 -NOCD "${defines[@]}" "$here/orvak-setup.nsi" >"$work/makensis.log" 2>&1; then
  cat "$work/makensis.log" >&2
  exit 1
fi
echo "make-installer: $out"
