#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine with the settings the tests expect.
# Used as CMake's cross-compiling emulator; the prefix, its Xvfb and its persistent wineserver
# are made by scripts/wine-setup.sh, which this calls first (it starts only what is not running).
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-orvak}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
"$(dirname "$0")/wine-setup.sh" ensure || exit 1
# Wine's windows go to the display its services were started on.
[ -s "$WINEPREFIX/orvak-display" ] && export DISPLAY=":$(cat "$WINEPREFIX/orvak-display")"
exec /usr/lib/wine/wine64 "$@"
