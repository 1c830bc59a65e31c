#!/usr/bin/env bash
# A second full-screen start while the show runs ends at once without opening a window; the
# running show goes on and is the only one.
source "$(dirname "$0")/lib.sh"

folder=$(show_folder)
solid_pictures "$folder"
quiet_music "$folder"
settings 2 0 0
start_program "$folder" /s
wait_for_window "Running Screen Saver" 30 >/dev/null || fail "no show window"
first=$(until_tiles 3 20 some_filled) || fail "no tile was ever shown"

"$WINE" "$(winpath "$ORVAK_HELPERS/window_watch.exe")" 20 "$(winpath "$folder/$PROGRAM_NAME")" /s \
    </dev/null >"$work/second.txt" 2>>"$work/program.log"
note "second start: $(tr '\n' ';' <"$work/second.txt")"
grep -q '^window ' "$work/second.txt" && fail "the second start opened a window"
grep -qx 'ended 0' "$work/second.txt" || fail "the second start did not end at once"

running "$program_pid" || fail "the first show ended"
[ "$(xdotool search --onlyvisible --name '^Running Screen Saver$' | wc -l)" -eq 1 ] ||
    fail "not exactly one show window"
until_tiles 3 20 more_than "$(filled_count "$first")" >/dev/null || fail "the first show stopped"
xdotool key shift
wait_for_end "$program_pid" 15 || fail "the first show did not end on a key"
