# Shared by the installer's tests under Wine. Sourced, not run.
#
# The tests share one fresh Wine prefix ($WINEPREFIX, made by prefix.sh make) and its display.
# Each begins by clearing whatever an earlier, failed test may have left of the program. Wine
# cannot show three things the installer does on Windows: the elevation prompt and the two
# accounts (a Wine user is an administrator, is never asked, and has one HKCU: see the traces
# below), and the access rights (Wine's icacls.exe does nothing and its ACL calls change
# nothing). The prefix's icacls.exe is therefore a stand-in that records its command lines
# (icacls_log.cpp), and the tests check those lines.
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

# A failure also says what the installer printed and what the stand-in icacls was asked: the
# folder kept for it may be gone when someone looks (a later run clears it).
fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/installer.log" ]; then
        echo "-- the end of what the installer printed ($work/installer.log):" >&2
        tail -n 40 "$work/installer.log" >&2
    fi
    if [ -s "$icacls_log" ]; then
        echo "-- what icacls was asked ($icacls_log):" >&2
        tr -d '\r' <"$icacls_log" >&2
    fi
    echo "(the test's folder is kept: $work)" >&2
    exit 1
}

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
# folder, starts the copy and returns at once; the copy does the work. uninstall_silently TRACE
# writes Wine's traces of it (TRACE_CHANNELS, below) to TRACE.
uninstall_silently() {
    local code=0 left i
    if [ -n "${1:-}" ]; then
        WINEDEBUG=$TRACE_CHANNELS "$WINE" 'C:\windows\orvak\uninstall.exe' /S </dev/null >"$1" 2>&1 ||
            code=$?
    else
        "$WINE" 'C:\windows\orvak\uninstall.exe' /S </dev/null >>"$work/installer.log" 2>&1 ||
            code=$?
    fi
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

# --- what Wine's traces show of the two parts -------------------------------------------------
# Wine runs every program under one account with one administrator's token, so it cannot show
# that the user's part and the elevated part write into two users' HKCU. What it can show is who
# does what: with WINEDEBUG=+pid,+process,+exec,+reg each trace line begins with the id of the
# process that printed it (hex), and says which programs a process started (and with which
# verb) and which registry values it set or deleted.
TRACE_CHANNELS="+pid,+process,+exec,+reg"

# parts <trace>: "<pid of the asking part> <pid of the part it started> <its parameters>" for
# each program started with the verb "runas".
parts() {
    sed -n -e 's/^\([0-9a-f]*\):[0-9a-f]*:trace:exec:SHELL_execute .* verb=L"runas" .* parm=L"\([^"]*\)".*/runas \1 \2/p' \
        -e 's/^\([0-9a-f]*\):[0-9a-f]*:trace:process:CreateProcessInternalW started process pid \([0-9a-f]*\).*/started \1 \2/p' \
        "$1" |
        awk '$1 == "runas" { pid = $2; sub(/^runas [^ ]+ /, ""); asked[pid] = $0; next }
            $1 == "started" && ($2 in asked) { print $2, $3, asked[$2]; delete asked[$2] }'
}

# values_set <trace> <name>: the processes that set a registry value of that name, one a line.
values_set() {
    sed -n "s/^\([0-9a-f]*\):[0-9a-f]*:trace:reg:NtSetValueKey ([^,]*,L\"$2\",.*/\1/p" "$1" | sort -u
}
# values_deleted <trace> <name>: the processes that deleted a registry value of that name.
values_deleted() {
    sed -n "s/^\([0-9a-f]*\):[0-9a-f]*:trace:reg:NtDeleteValueKey ([^,]*,L\"$2\").*/\1/p" "$1" | sort -u
}
# programs_started <trace>: "<pid> <command line>" for each program a process started.
programs_started() {
    sed -n 's/^\([0-9a-f]*\):[0-9a-f]*:trace:process:CreateProcessInternalW app .* cmdline L"\(.*\)"$/\1 \2/p' "$1"
}
# files_opened <trace>: "<pid> <file>" for each file a process opened through the shell.
files_opened() {
    sed -n 's/^\([0-9a-f]*\):[0-9a-f]*:trace:exec:SHELL_execute .* verb=L"open" file=L"\([^"]*\)".*/\1 \2/p' "$1"
}

# the_parts <trace> <what>: the one "runas" of the trace, as "user elevated parameters" in
# $user_part, $elevated_part and $elevated_parameters.
the_parts() {
    local found
    found=$(parts "$1")
    [ "$(grep -c . <<<"$found")" -eq 1 ] ||
        fail "$2: not one part started with \"runas\" (Wine's trace format changed?): [$found]"
    read -r user_part elevated_part elevated_parameters <<<"$found"
    [ "$user_part" != "$elevated_part" ] || fail "$2: the parts are one process"
}
