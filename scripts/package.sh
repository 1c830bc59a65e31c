#!/usr/bin/env bash
# Makes the release files from a Linux build and a Windows build that are already built:
#   Orvak-ss.zip                          "Orvak Screen Saver.scr" (stripped), ReadMe.doc and
#                                         the folder orvak with Pictures, Music and LICENSE.txt
#   Orvak-ss-setup.exe                    the Windows installer of the same program file
#                                         (packaging/windows)
#   orvak-screensaver_<version>-1_amd64.deb  the Linux build's install rules, through CPack
# With a code-signing certificate (ORVAK_SIGN_PKCS12, ORVAK_SIGN_PASSWORD_FILE and optionally
# ORVAK_SIGN_TIMESTAMP_URL: see scripts/sign.sh) the program file is signed before it goes into
# the zip and the installer, and then the installer (its uninstaller too); without one they are
# unsigned, and this says so.
# Usage: scripts/package.sh LINUX_BUILD WINDOWS_BUILD OUT_FOLDER
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux_build=$(cd "${1:?the Linux build folder}" && pwd)
windows_build=$(cd "${2:?the Windows build folder}" && pwd)
mkdir -p "${3:?the folder for the release files}"
out=$(cd "$3" && pwd)

scr="$windows_build/Orvak Screen Saver.scr"
readme_doc="$linux_build/packaging/orvak-readme-doc"
for f in "$scr" "$readme_doc"; do
  [ -f "$f" ] || { echo "package: $f is missing: build first" >&2; exit 1; }
done

# The Windows download, laid out as its Read Me says: 2 files and 1 folder.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
x86_64-w64-mingw32-strip --strip-debug --strip-unneeded -o "$stage/Orvak Screen Saver.scr" "$scr"

# Signing, when a certificate is given: the program file now, the installer once it is made.
sign_rc=0
bash "$root/scripts/sign.sh" --configured || sign_rc=$?
case "$sign_rc" in
  0) bash "$root/scripts/sign.sh" "$stage/Orvak Screen Saver.scr" ;;
  1) echo "package: no code-signing certificate (ORVAK_SIGN_PKCS12): the program file and the installer are unsigned" ;;
  *) exit 1 ;;
esac

"$readme_doc" "$stage/ReadMe.doc"
mkdir -p "$stage/orvak"
cp -r "$root/samples/Pictures" "$root/samples/Music" "$stage/orvak/"
sed 's/$/\r/' "$root/LICENSE" >"$stage/orvak/LICENSE.txt"
rm -f "$out/Orvak-ss.zip"
(cd "$stage" && TZ=UTC zip -q -X -r "$out/Orvak-ss.zip" "Orvak Screen Saver.scr" ReadMe.doc orvak)
echo "package: $out/Orvak-ss.zip"

# The Windows installer of the same program file.
bash "$root/packaging/windows/make-installer.sh" "$windows_build" "$stage/Orvak Screen Saver.scr" \
  "$out/Orvak-ss-setup.exe" >/dev/null
if [ "$sign_rc" -eq 0 ]; then bash "$root/scripts/sign.sh" "$out/Orvak-ss-setup.exe"; fi
echo "package: $out/Orvak-ss-setup.exe"

# The Debian package, its dependencies read from the program file by dpkg-shlibdeps.
(cd "$linux_build" && cpack -G DEB -B "$stage/cpack" >"$stage/cpack.log" 2>&1) || {
  cat "$stage/cpack.log" >&2
  exit 1
}
deb=$(find "$stage/cpack" -maxdepth 1 -name 'orvak-screensaver_*_amd64.deb')
[ -n "$deb" ] || { echo "package: CPack made no package" >&2; cat "$stage/cpack.log" >&2; exit 1; }
rm -f "$out"/orvak-screensaver_*_amd64.deb
cp "$deb" "$out/"
echo "package: $out/$(basename "$deb")"
