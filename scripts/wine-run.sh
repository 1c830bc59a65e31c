#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine with the settings the tests expect.
# Used as CMake's cross-compiling emulator; the prefix, its Xvfb and its persistent wineserver
# are made by scripts/wine-setup.sh, which this calls first (it starts only what is not running).
. "$(dirname "$0")/wine-env.sh"
"$(dirname "$0")/wine-setup.sh" ensure || exit 1
wine_display
exec "$WINE" "$@"
