#!/usr/bin/env bash
# The user's own choices are made by the part of the installer that the user started, never by
# the part that runs as an administrator. On Windows that is what puts the screen saver choice
# into the HKCU of the user who started the installer, and not into the administrator's who
# typed the password; Wine has one user and one token (see lib.sh), so this test shows what it
# can: from Wine's traces, which process started which and which process wrote or deleted which
# value, and by running the elevated part alone, that it leaves the user's settings alone.
#   /S /ScreenSaver: the part the user started runs the installer again with "runas" and
#     /S /Elevated; that part writes the uninstall entry, the other writes SCRNSAVE.EXE and
#     ScreenSaveActive; nothing is opened (no settings, no Read Me) when silent;
#   uninstall.exe /S: the same split, the choice deleted by the part the user started;
#   the elevated parts alone install and remove the program and touch no choice of the user's.
source "$(dirname "$0")/lib.sh"
clear_program
registry_touched+=("'$DESKTOP_KEY' /v SCRNSAVE.EXE" "'$DESKTOP_KEY' /v ScreenSaveActive")
trace="$work/trace.log"

WINEDEBUG=$TRACE_CHANNELS "$WINE" "$(winpath "$ORVAK_INSTALLER")" /S /ScreenSaver </dev/null \
    >"$trace" 2>&1 || fail "the installer failed"
the_parts "$trace" "the silent install"
expect "the elevated part's switches" "$elevated_parameters" "/S /Elevated"
grep -q "^$user_part:[0-9a-f]*:trace:exec:SHELL_execute .* file=L\"[^\"]*Orvak-ss-setup.exe\"" "$trace" ||
    fail "the part the user started did not run the installer itself again"
expect "who set the uninstall entry" "$(values_set "$trace" DisplayName)" "$elevated_part"
for name in SCRNSAVE.EXE ScreenSaveActive; do
    expect "who set $name" "$(values_set "$trace" "$name")" "$user_part"
done
reg_value "$DESKTOP_KEY" SCRNSAVE.EXE >/dev/null || fail "no screen saver was chosen"
opened=$(programs_started "$trace" | grep -i 'Orvak Screen Saver.scr' || true)
[ -z "$opened" ] || fail "the silent install started the program: $opened"
shown=$(files_opened "$trace" | grep -i 'ReadMe' || true)
[ -z "$shown" ] || fail "the silent install showed the Read Me: $shown"

# The silent uninstall, started as Settings > Apps starts it: its first process hands over to a
# copy of itself and returns; it is over when no program of the prefix runs any more.
uninstall_silently "$trace"
[ ! -e "$windows/orvak" ] || fail "the silent uninstall left orvak"
the_parts "$trace" "the silent uninstall"
expect "the elevated uninstaller's switches" "$elevated_parameters" '/S /Elevated _?=C:\\windows\\orvak'
expect "who deleted SCRNSAVE.EXE" "$(values_deleted "$trace" SCRNSAVE.EXE)" "$user_part"
! reg_value "$DESKTOP_KEY" SCRNSAVE.EXE >/dev/null || fail "the uninstall left the screen saver choice"

# The elevated parts alone, asked for the user's choice too: they install and remove the program
# and leave the choice as the user had it.
other_saver='C:\windows\system32\other.scr'
wine_quiet reg add "$DESKTOP_KEY" /v SCRNSAVE.EXE /t REG_SZ /d "$other_saver" /f
run_installer /S /Elevated /ScreenSaver
expect "the elevated part's exit code" "$install_code" 0
[ -f "$windows/Orvak Screen Saver.scr" ] && reg_key_exists "$UNINSTALL_KEY" ||
    fail "the elevated part alone did not install the program"
expect "the choice after the elevated part" "$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)" "$other_saver"
wine_quiet reg add "$DESKTOP_KEY" /v SCRNSAVE.EXE /t REG_SZ /d 'C:\windows\Orvak Screen Saver.scr' /f
# In place (_?=), as the uninstaller's own part runs it: it waits, and leaves itself behind.
"$WINE" 'C:\windows\orvak\uninstall.exe' /S /Elevated '_?=C:\windows\orvak' </dev/null \
    >/dev/null 2>&1 || fail "the elevated uninstaller failed"
[ ! -e "$windows/Orvak Screen Saver.scr" ] && ! reg_key_exists "$UNINSTALL_KEY" ||
    fail "the elevated part alone did not remove the program"
expect "the choice after the elevated uninstaller" "$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)" \
    'C:\windows\Orvak Screen Saver.scr'
clear_program
