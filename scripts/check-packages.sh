#!/usr/bin/env bash
# Checks the release files in a folder (dist/ by default) as a user's tools will see them:
#   the Debian package: lintian reports no error; its menu entry passes desktop-file-validate;
#     so does the MATE and Xfce savers' theme entry; appstreamcli accepts its AppStream file;
#     the daemon's XML is well-formed and reads like the daemon's own files; the files and the
#     link are where the daemon, the menu and the program look for them;
#   Orvak-ss.zip: unzipped it makes "Orvak Screen Saver.scr" (without debug information),
#     ReadMe.doc (a Rich Text document) and the folder orvak with Pictures and Music holding
#     the samples and LICENSE.txt (the licence), and nothing else;
#   Orvak-ss-setup.exe: a 64-bit Windows program whose wizard, walked by keys under Wine in a
#     prefix of its own, shows every page as it should, and whose uninstaller leaves nothing;
#     a screenshot of each page is kept in FOLDER/installer-pages (scripts/installer-pages.sh;
#     what else it does is tested under Wine by the Windows build's installer tests).
# Prints one line per check and exits 1 when one fails.
# Usage: scripts/check-packages.sh [FOLDER]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dist="${1:-$root/dist}"
work=$(mktemp -d)
# The Wine prefix of the wizard's walk goes with the folder, its display and server ended first.
clean_up() {
  if [ -d "$work/wine" ]; then
    WINEPREFIX="$work/wine" bash "$root/scripts/wine-setup.sh" stop >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap clean_up EXIT
failed=0
pass() { echo "  ok: $*"; }
fail() { echo "  FAILED: $*"; failed=1; }

# Every tool the checks call, looked for first: a missing one fails the run by name, before any
# check could pass without having been made.
missing=()
for tool in lintian dpkg-deb desktop-file-validate appstreamcli xmllint unzip \
  x86_64-w64-mingw32-objdump x86_64-w64-mingw32-g++ Xvfb xdotool import convert cmp diff find; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
if [ ${#missing[@]} -gt 0 ]; then
  echo "check-packages: missing tools: ${missing[*]} (bash scripts/install-deps.sh installs them)" >&2
  exit 1
fi

deb=$(find "$dist" -maxdepth 1 -name 'orvak-screensaver_*_amd64.deb' | head -n 1)
zip="$dist/Orvak-ss.zip"
[ -n "$deb" ] || { echo "no orvak-screensaver_*_amd64.deb in $dist" >&2; exit 1; }
[ -f "$zip" ] || { echo "no Orvak-ss.zip in $dist" >&2; exit 1; }

echo "== $(basename "$deb")"
# lintian refuses nothing as root but says so on every run: that line is no finding. It exits
# 1 for errors in the package and 2 when it could not check it at all.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.out" 2>&1
lintian_rc=$?
grep -v 'running with root privileges' "$work/lintian.out" >"$work/lintian"
if grep -q '^E:' "$work/lintian"; then
  fail "lintian reports errors:"
  sed 's/^/    /' "$work/lintian"
elif [ "$lintian_rc" -ne 0 ]; then
  fail "lintian could not check the package (exit $lintian_rc):"
  sed 's/^/    /' "$work/lintian"
else
  pass "lintian: no errors$([ -s "$work/lintian" ] && printf ' (%s other tags)' "$(wc -l <"$work/lintian")")"
  sed 's/^/    /' "$work/lintian"
fi

dpkg-deb -x "$deb" "$work/deb"
for path in usr/libexec/xscreensaver/orvak-screensaver usr/share/xscreensaver/config/orvak-screensaver.xml \
  usr/share/applications/orvak-screensaver.desktop usr/share/applications/orvak-screensaver-watch.desktop \
  usr/share/icons/hicolor/256x256/apps/orvak-screensaver.png \
  usr/share/doc/orvak-screensaver/copyright usr/share/man/man6/orvak-screensaver.6.gz \
  usr/share/orvak-screensaver/Pictures usr/share/orvak-screensaver/Music; do
  [ -e "$work/deb/$path" ] && pass "/$path" || fail "/$path is missing"
done
[ "$(readlink "$work/deb/usr/bin/orvak-screensaver")" = ../libexec/xscreensaver/orvak-screensaver ] &&
  pass "/usr/bin/orvak-screensaver links to the program" || fail "/usr/bin/orvak-screensaver is no link to the program"
# Qt's Wayland platform plugin is loaded at run time, so only Depends brings it; the X screen
# saver daemon is one host among others.
for dep in libqt6widgets6 libsdl2-mixer-2.0-0 timgm6mb-soundfont qt6-wayland; do
  dpkg-deb -f "$deb" Depends | grep -q "$dep" && pass "Depends: $dep" || fail "Depends lacks $dep"
done
if dpkg-deb -f "$deb" Depends Recommends | grep -q xscreensaver; then
  fail "the X screen saver daemon is more than suggested"
else
  dpkg-deb -f "$deb" Suggests | grep -q xscreensaver && pass "Suggests: xscreensaver" ||
    fail "Suggests lacks xscreensaver"
fi

# The menu entries: the settings dialog, and the watcher turned on.
for entry in orvak-screensaver orvak-screensaver-watch; do
  desktop="$work/deb/usr/share/applications/$entry.desktop"
  if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
    pass "desktop-file-validate $entry.desktop"
  else
    fail "desktop-file-validate $entry.desktop: $out"
  fi
done

# The entries the desktops' own tools read: the MATE and Xfce savers' theme entry (a hint of
# desktop-file-validate is no finding: the savers' category is no main one of the menus), the
# AppStream metadata of software centres and the machine-readable copyright.
check_desktop_listings() {
  local theme="$work/deb/usr/share/applications/screensavers/orvak-screensaver.desktop"
  local metainfo="$work/deb/usr/share/metainfo/org.example.orvak.screensaver.metainfo.xml"
  local out
  if [ ! -f "$theme" ]; then
    fail "/usr/share/applications/screensavers/orvak-screensaver.desktop is missing"
  elif out=$(desktop-file-validate "$theme" 2>&1) && ! grep -v ': hint: ' <<<"$out" | grep -q .; then
    pass "the savers' theme entry passes desktop-file-validate"
  else
    fail "the savers' theme entry: $out"
  fi
  if [ ! -f "$metainfo" ]; then
    fail "/usr/share/metainfo/org.example.orvak.screensaver.metainfo.xml is missing"
  elif out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1); then
    pass "appstreamcli validate --pedantic"
  else
    fail "appstreamcli validate --pedantic: $out"
  fi
  local copyright="$work/deb/usr/share/doc/orvak-screensaver/copyright"
  if head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
    grep -qx 'License: Expat' "$copyright" && grep -q 'timgm6mb-soundfont' "$copyright"; then
    pass "copyright: machine-readable, Expat (MIT), names the soundfont's package"
  else
    fail "copyright is not the machine-readable Expat one naming the soundfont"
  fi
}
check_desktop_listings

xml="$work/deb/usr/share/xscreensaver/config/orvak-screensaver.xml"
if xmllint --noout "$xml" 2>"$work/xmllint"; then pass "xmllint: well-formed"; else fail "xmllint: $(cat "$work/xmllint")"; fi
[ "$(xmllint --xpath 'string(/screensaver/@name)' "$xml")" = orvak-screensaver ] &&
  [ "$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")" = "Orvak Screen Saver" ] &&
  [ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")" = "-root" ] &&
  [ -n "$(xmllint --xpath 'normalize-space(/screensaver/_description)' "$xml")" ] &&
  pass "the daemon's XML: name, label, command, description" || fail "the daemon's XML lacks its name, label, command or description"

echo "== $(basename "$zip")"
mkdir -p "$work/zip"
unzip -q "$zip" -d "$work/zip"
top=$(cd "$work/zip" && find . -mindepth 1 -maxdepth 1 -printf '%f|%y\n' | sort | tr '\n' ' ')
[ "$top" = "Orvak Screen Saver.scr|f ReadMe.doc|f orvak|d " ] && pass "2 files and 1 folder" || fail "it holds: $top"
for kind in Pictures Music; do
  if diff -r "$root/samples/$kind" "$work/zip/orvak/$kind" >/dev/null; then
    pass "orvak/$kind holds the samples"
  else
    fail "orvak/$kind differs from samples/$kind"
  fi
done
[ "$(cd "$work/zip/orvak" && find . -mindepth 1 -maxdepth 1 | LC_ALL=C sort | tr '\n' ' ')" = "./LICENSE.txt ./Music ./Pictures " ] ||
  fail "orvak holds more or less than LICENSE.txt, Pictures and Music"
cmp -s "$work/zip/orvak/LICENSE.txt" <(sed 's/$/\r/' "$root/LICENSE") &&
  pass "orvak/LICENSE.txt is the licence" || fail "orvak/LICENSE.txt is not the licence with Windows line ends"
scr="$work/zip/Orvak Screen Saver.scr"
if ! sections=$(x86_64-w64-mingw32-objdump -h "$scr" 2>&1); then
  fail "objdump cannot read the .scr: $sections"
elif grep -q '\.debug' <<<"$sections"; then
  fail "the .scr has debug sections"
else
  pass "the .scr has no debug information"
fi
head -c 6 "$work/zip/ReadMe.doc" | grep -q '^{\\rtf1' && pass "ReadMe.doc is a Rich Text document" ||
  fail "ReadMe.doc is no Rich Text document"
# The Windows installer.
setup="$dist/Orvak-ss-setup.exe"
echo "== $(basename "$setup")"
if [ ! -f "$setup" ]; then
  fail "no Orvak-ss-setup.exe in $dist"
elif x86_64-w64-mingw32-objdump -f "$setup" 2>/dev/null | grep -q 'file format pei-x86-64'; then
  pass "a 64-bit Windows program"
else
  fail "Orvak-ss-setup.exe is no 64-bit Windows program"
fi
# Its wizard by keys, page by page, into a fresh Wine prefix; the pages' screenshots are kept.
check_wizard() {
  local version pages="$dist/installer-pages"
  version=$(dpkg-deb -f "$deb" Version 2>/dev/null) || version=""
  version=${version%-*}
  if ! x86_64-w64-mingw32-g++ -std=c++20 -O1 -municode -static \
    -I"$root/tests/win32/e2e/helpers" "$root/tests/win32/installer/wizard_page.cpp" \
    -o "$work/wizard_page.exe" >"$work/wizard.log" 2>&1; then
    fail "the reader of the wizard's windows does not build:"
    sed 's/^/    /' "$work/wizard.log"
  elif WINEPREFIX="$work/wine" bash "$root/scripts/installer-pages.sh" "$setup" "$pages" \
    "$work/wizard_page.exe" "${version:-unknown}" >"$work/wizard.log" 2>&1; then
    pass "the wizard, page by page, and the uninstaller: screenshots in $pages"
  else
    fail "the wizard:"
    sed 's/^/    /' "$work/wizard.log"
  fi
}
[ -f "$setup" ] && check_wizard

exit $failed
