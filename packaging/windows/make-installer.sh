#!/usr/bin/env bash
# Makes the Windows installer (orvak-setup.nsi) with Debian's NSIS (makensis) from a program file
# and the Windows build it comes from (its version, the installer's plug-in OrvakSetup.dll and
# the Read Me document), with the samples of this tree, the licence and a picture for the
# wizard made from the samples. When scripts/sign.sh is configured (ORVAK_SIGN_PKCS12...), the
# plug-in and the uninstaller inside are signed as they go in; signing the installer itself is
# the caller's step, after this.
# Usage: packaging/windows/make-installer.sh WINDOWS_BUILD PROGRAM_FILE OUT.exe
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
windows_build=$(cd "${1:?the Windows build folder}" && pwd)
program="${2:?the program file}"
out="${3:?the installer to make}"
parts="$windows_build/packaging/windows"
for f in "$program" "$parts/version.nsh" "$parts/plugin/OrvakSetup.dll" "$parts/ReadMe.doc"; do
  [ -f "$f" ] || { echo "make-installer: $f is missing: build first" >&2; exit 1; }
done
for tool in makensis convert x86_64-w64-mingw32-strip; do
  command -v "$tool" >/dev/null || { echo "make-installer: $tool is missing" >&2; exit 1; }
done
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The licence with Windows line ends, for the licence page and orvak\LICENSE.txt.
sed 's/$/\r/' "$root/LICENSE" >"$work/LICENSE.txt"

# The welcome and finish pages' picture (164 x 314, as the wizard's pages are laid out): the
# show as it looks part way through a pass, a grid of 2 x 4 tiles of which six hold samples,
# each stretched over its tile as the show stretches it.
mapfile -t pictures < <(find "$root/samples/Pictures" -maxdepth 1 -type f | LC_ALL=C sort)
[ ${#pictures[@]} -ge 6 ] || { echo "make-installer: fewer than 6 sample pictures" >&2; exit 1; }
tiles=(0 3 5 6 2 7)
layers=()
for i in "${!tiles[@]}"; do
  cell=${tiles[$i]}
  x=$(((cell % 2) * 82)) y=$(((cell / 2) * 79))
  height=$((cell / 2 == 3 ? 314 - y : 79))
  layers+=("(" "${pictures[$i]}[0]" -resize "82x${height}!" ")" -geometry "+$x+$y" -composite)
done
convert -size 164x314 xc:black "${layers[@]}" -type TrueColor "BMP3:$work/wizard.bmp"

# The plug-in as it goes in: without its symbols, and signed where the program is.
mkdir -p "$work/plugin"
x86_64-w64-mingw32-strip --strip-unneeded -o "$work/plugin/OrvakSetup.dll" "$parts/plugin/OrvakSetup.dll"

# What the wizard's choice of parts says it takes, in KiB.
size_kib=$(du -k -c --apparent-size "$program" "$root/samples/Pictures" "$root/samples/Music" \
  "$work/LICENSE.txt" "$parts/ReadMe.doc" | tail -n 1 | cut -f 1)

defines=(
  "-DPROGRAM=$program" "-DLICENSE_TEXT=$work/LICENSE.txt" "-DREADME=$parts/ReadMe.doc"
  "-DSAMPLES_DIR=$root/samples" "-DWIZARD_BITMAP=$work/wizard.bmp" "-DPLUGIN_DIR=$work/plugin"
  "-DVERSION_NSH=$parts/version.nsh" "-DICON=$root/resources/orvak.ico" "-DOUTFILE=$out"
  "-DINSTALL_SIZE_KIB=$size_kib"
)
sign_rc=0
bash "$root/scripts/sign.sh" --configured || sign_rc=$?
case "$sign_rc" in
  0)
    bash "$root/scripts/sign.sh" "$work/plugin/OrvakSetup.dll"
    defines+=("-DSIGN_UNINSTALLER=bash \"$root/scripts/sign.sh\"")
    ;;
  1) ;;
  *) exit 1 ;;
esac
rm -f "$out"
if ! makensis -V2 -NOCD "${defines[@]}" "$here/orvak-setup.nsi" >"$work/makensis.log" 2>&1; then
  cat "$work/makensis.log" >&2
  exit 1
fi
echo "make-installer: $out"
