#!/usr/bin/env bash
# With the desktop's screen saver password in force ("ScreenSaveUsePassword" 1), input asks the
# password library beside the program (here the stand-in of tests/win32/password_cpl.cpp, which
# answers from a list), with the show's window as the prompt's owner. Refused, the show goes on;
# accepted, it ends.
# Each input event decides on its own: a key without a character (Shift) asks once, a key with
# one asks on its press and again for its character.
source "$(dirname "$0")/lib.sh"

folder=$(show_folder)
solid_pictures "$folder"
quiet_music "$folder"
cp "${ORVAK_PASSWORD_CPL:?}" "$folder/password.cpl"
settings 2 0 0
password_flag 1
export ORVAK_TEST_PASSWORD_ANSWERS=refuse,refuse,accept
export ORVAK_TEST_PASSWORD_LOG="$work/asked.log"
: >"$ORVAK_TEST_PASSWORD_LOG"

asked() { wc -l <"$ORVAK_TEST_PASSWORD_LOG"; }
wait_asked() {
    local i
    for ((i = 0; i < 200; i++)); do
        [ "$(asked)" -ge "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

start_program "$folder" /s
wait_for_window "Running Screen Saver" 30 >/dev/null || fail "no show window"
first=$(until_tiles 3 20 some_filled) || fail "no tile was ever shown"

xdotool key shift
wait_asked 1 || fail "a key did not ask for the password"
# Each line: <answer> owner=<owner window's handle> title=<its title>. The owner is the show's
# window, the same one every time.
line() { sed -n "${1}p" "$ORVAK_TEST_PASSWORD_LOG"; }
owner=$(line 1 | sed -n 's/^[a-z]* owner=\(-\{0,1\}[1-9][0-9]*\) title=.*/\1/p')
[ -n "$owner" ] || fail "the first prompt had no owner window: $(line 1)"
[ "$(line 1)" = "refuse owner=$owner title=Running Screen Saver" ] ||
    fail "the first prompt: $(line 1)"
until_tiles 3 20 more_than "$(filled_count "$first")" >/dev/null ||
    fail "the show did not go on after a refused password"
running "$program_pid" || fail "a refused password ended the show"
[ "$(asked)" -eq 1 ] || fail "Shift asked $(asked) times"

# Refused on the key's press, accepted for its character.
xdotool key space
wait_for_end "$program_pid" 15 || fail "an accepted password did not end the show"
[ "$end_code" -eq 0 ] || fail "the program ended with code $end_code"
[ "$(asked)" -eq 3 ] || fail "asked $(asked) times in all"
[ "$(line 2)" = "refuse owner=$owner title=Running Screen Saver" ] ||
    fail "the second prompt: $(line 2)"
[ "$(line 3)" = "accept owner=$owner title=Running Screen Saver" ] ||
    fail "the third prompt: $(line 3)"
