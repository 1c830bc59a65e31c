#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine with the settings the tests expect.
# Used as CMake's cross-compiling emulator; the prefix, its Xvfb and its persistent wineserver
# are made by scripts/wine-setup.sh, which this calls first (it starts only what is not running).
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-orvak}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Wine maps Unix file names through the locale's character set: without a UTF-8 locale (none
# set at all, as in a fresh container) it takes a single-byte code page, and names beyond it
# can be neither made nor opened. C.UTF-8 is on every Debian.
case "$(locale charmap 2>/dev/null)" in UTF-8) ;; *) export LC_ALL=C.UTF-8 ;; esac
"$(dirname "$0")/wine-setup.sh" ensure || exit 1
# Wine's windows go to the display its services were started on.
[ -s "$WINEPREFIX/orvak-display" ] && export DISPLAY=":$(cat "$WINEPREFIX/orvak-display")"
exec /usr/lib/wine/wine64 "$@"
