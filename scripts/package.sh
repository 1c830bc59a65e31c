#!/usr/bin/env bash
# Makes the two release files from a Linux build and a Windows build that are already built:
#   Orvak-ss.zip                          "Orvak Screen Saver.scr" (stripped), ReadMe.doc and
#                                         the folder orvak with Pictures and Music
#   orvak-screensaver_<version>-1_amd64.deb  the Linux build's install rules, through CPack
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
"$readme_doc" "$stage/ReadMe.doc"
mkdir -p "$stage/orvak"
cp -r "$root/samples/Pictures" "$root/samples/Music" "$stage/orvak/"
rm -f "$out/Orvak-ss.zip"
(cd "$stage" && TZ=UTC zip -q -X -r "$out/Orvak-ss.zip" "Orvak Screen Saver.scr" ReadMe.doc orvak)
echo "package: $out/Orvak-ss.zip"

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
