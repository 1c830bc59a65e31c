#!/usr/bin/env bash
# The fresh Wine prefix of the installer's tests:
#   prefix.sh make     makes it anew (with its own display and wineserver) and puts the
#                      recording icacls.exe in place of Wine's
#   prefix.sh remove   takes it down and deletes it
set -euo pipefail
: "${WINEPREFIX:?}" "${ORVAK_SOURCE_DIR:?}" "${ORVAK_HELPERS:?}"
setup="$ORVAK_SOURCE_DIR/scripts/wine-setup.sh"
case "${1:-}" in
    make)
        if [ -d "$WINEPREFIX" ]; then bash "$setup" stop >/dev/null 2>&1 || true; fi
        rm -rf "$WINEPREFIX"
        bash "$setup" start
        cp "$ORVAK_HELPERS/icacls_log.exe" "$WINEPREFIX/drive_c/windows/system32/icacls.exe"
        ;;
    remove)
        if [ -d "$WINEPREFIX" ]; then bash "$setup" stop; fi
        rm -rf "$WINEPREFIX"
        ;;
    *)
        echo "usage: $0 make|remove" >&2
        exit 2
        ;;
esac
