# Shared by the installer's tests under Wine. Sourced, not run.
#
# The tests share one fresh Wine prefix ($WINEPREFIX, made by prefix.sh make) and its display.
# Each begins by clearing whatever an earlier, failed test may have left of the program. Wine
# cannot show two things the installer does on Windows: the elevation prompt (a Wine user is an
# administrator and is never asked) and the access rights (Wine's icacls.exe does nothing and
# its ACL calls change nothing). The prefix's icacls.exe is therefore a stand-in that records
# its command lines (icacls_log.cpp), and the tests check those lines.
#
# From CTest, besides what ../e2e/lib.sh takes: ORVAK_INSTALLER (the installer made from this
# build), ORVAK_BUILD (the Windows build).
: "${ORVAK_INSTALLER:?}" "${ORVAK_BUILD:?}"
if [ ! -f "$ORVAK_INSTALLER" ]; then
    echo "SKIP: no installer was made (makensis is missing: install the package nsis)" >&2
    exit 77
fi
# Wine's own programs as usual, but the prefix's icacls.exe as it is on disk (the stand-in).
export ORVAK_WINE_OVERRIDES="icacls.exe=n"
source "$ORVAK_SOURCE_DIR/tests/win32/e2e/lib.sh"

windows="$WINEPREFIX/drive_c/windows"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvak Screen Saver"
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvakScreenSaver'
# The stand-in icacls writes here.
icacls_log="$work/icacls.log"
ORVAK_ICACLS_LOG=$(winpath "$icacls_log")
export ORVAK_ICACLS_LOG

# reg_value <key> <name>: the value as `reg query` prints it (a DWORD in hex); false when absent.
reg_value() {
    local out
    out=$("$WINE" reg query "$1" /v "$2" /reg:64 </dev/null 2>/dev/null | tr -d '\r') || return 1
    awk -F '    ' -v name="$2" 'tolower($2) == tolower(name) { print $4; found = 1 }
        END { exit !found }' <<<"$out"
}
reg_key_exists() { wine_quiet reg query "$1" /reg:64; }

# Nothing of the program in the prefix, as before it was ever installed.
clear_program() {
    rm -rf "$windows/orvak" "$windows/Orvak Screen Saver.scr" "$menu"
    wine_quiet reg delete "$UNINSTALL_KEY" /f /reg:64 || true
    wine_quiet reg delete "$DESKTOP_KEY" /v SCRNSAVE.EXE /f || true
    rm -f "$icacls_log"
}

# run_installer <arguments...>: runs the installer to its end; its exit code in $install_code.
run_installer() {
    install_code=0
    "$WINE" "$(winpath "$ORVAK_INSTALLER")" "$@" </dev/null >>"$work/installer.log" 2>&1 ||
        install_code=$?
}

# The programs running in the prefix besides Wine's own services (and the asking winedbg).
prefix_programs() {
    "$WINE" winedbg --command "info proc" </dev/null 2>/dev/null | tr -d '\r' |
        sed -n "s/.*'\(.*\)'.*/\1/p" |
        grep -vixE 'services.exe|rpcss.exe|svchost.exe|plugplay.exe|winedevice.exe|explorer.exe|start.exe|winedbg.exe|conhost.exe|tabtip.exe' ||
        true
}

# The silent uninstall, waited for to its end: the uninstaller copies itself to the temporary
# folder, starts the copy and returns at once; the copy does the work.
uninstall_silently() {
    local code=0 left i
    "$WINE" 'C:\windows\orvak\uninstall.exe' /S </dev/null >>"$work/installer.log" 2>&1 || code=$?
    [ "$code" -eq 0 ] || fail "the uninstaller exited with $code"
    for ((i = 0; i < 120; i++)); do
        left=$(prefix_programs)
        [ -z "$left" ] && return 0
        sleep 0.25
    done
    fail "the uninstaller still runs after 30 s: $left"
}

# expect <what> <actual> <expected>
expect() { [ "$2" = "$3" ] || fail "$1: got [$2], expected [$3]"; }
