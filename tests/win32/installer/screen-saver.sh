#!/usr/bin/env bash
# /S /ScreenSaver makes the installed program the user's screen saver; the desktop's way of
# starting it (the value's program with /s) shows the installed samples from the Windows
# folder. The uninstall takes the choice back while it still names this program, in whatever
# form the desktop wrote the path, and leaves a choice of another program alone.
source "$(dirname "$0")/lib.sh"
clear_program
registry_touched+=("'$DESKTOP_KEY' /v SCRNSAVE.EXE")

run_installer /S /ScreenSaver
expect "the installer's exit code" "$install_code" 0
chosen=$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE) || fail "no screen saver was chosen"
expect "ScreenSaveActive" "$(reg_value "$DESKTOP_KEY" ScreenSaveActive)" 1
[ "$(realpath "$("$WINE" winepath -u "$chosen" </dev/null 2>/dev/null)")" = \
  "$(realpath "$windows/Orvak Screen Saver.scr")" ] ||
    fail "the screen saver chosen, $chosen, is not the installed program"

# Started as the desktop starts it, on a 2 x 2 grid at one second a picture, without music.
settings 1 0 0
"$WINE" "$chosen" /s </dev/null >>"$work/program.log" 2>&1 &
program_pid=$!
started_pids+=("$program_pid")
wait_for_window "Running Screen Saver" 30 >/dev/null || fail "no full-screen show"
letters=$(until_tiles 2 30 more_than 2) || { keep_shot show; fail "the samples did not fill the grid: $letters"; }
keep_shot show
xdotool key space
wait_for_end "$program_pid" 20 || fail "the show did not end on a key"

uninstall_silently
! reg_value "$DESKTOP_KEY" SCRNSAVE.EXE >/dev/null || fail "the uninstall left the screen saver choice"

# The choice as the uninstall finds it: the program in the desktop's long form, in other
# letters, is still this program; another program is not.
while IFS='|' read -r value kept; do
    run_installer /S
    expect "the installer's exit code" "$install_code" 0
    wine_quiet reg add "$DESKTOP_KEY" /v SCRNSAVE.EXE /t REG_SZ /d "$value" /f
    uninstall_silently
    if [ "$kept" = kept ]; then
        expect "the choice $value after the uninstall" "$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)" "$value"
    else
        ! reg_value "$DESKTOP_KEY" SCRNSAVE.EXE >/dev/null || fail "the uninstall left the choice $value"
    fi
done <<'CASES'
C:\WINDOWS\Orvak Screen Saver.scr|taken back
C:\windows\system32\Ribbons.scr|kept
C:\windows\orvak\Orvak Screen Saver.scr|kept
CASES
clear_program
