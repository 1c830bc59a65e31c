#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine with the settings the tests expect.
# Used as CMake's cross-compiling emulator; the prefix is made by scripts/wine-setup.sh.
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-orvak}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec /usr/lib/wine/wine64 "$@"
