#!/usr/bin/env bash
# A password library in the current folder is nobody's word: the program loads password.cpl
# only from its own folder or the system's. With the desktop's password in force and the
# stand-in (which would refuse) in the folder the program is started from, not beside it, a key
# ends the show at once, as on a system without the prompt, and the stand-in is never asked.
source "$(dirname "$0")/lib.sh"

folder=$(show_folder)
solid_pictures "$folder"
quiet_music "$folder"
settings 2 0 0
password_flag 1
current="$work/current"
mkdir -p "$current"
cp "${ORVAK_PASSWORD_CPL:?}" "$current/password.cpl"
export ORVAK_TEST_PASSWORD_ANSWERS=refuse
export ORVAK_TEST_PASSWORD_LOG="$work/asked.log"
: >"$ORVAK_TEST_PASSWORD_LOG"

cd "$current"
start_program "$folder" /s
wait_for_window "Running Screen Saver" 30 >/dev/null || fail "no show window"
until_tiles 3 20 some_filled >/dev/null || fail "no tile was ever shown"
xdotool key shift
wait_for_end "$program_pid" 15 || fail "the show went on: a password library was asked"
[ "$end_code" -eq 0 ] || fail "the program ended with code $end_code"
[ ! -s "$ORVAK_TEST_PASSWORD_LOG" ] ||
    fail "the password.cpl of the current folder was loaded: $(cat "$ORVAK_TEST_PASSWORD_LOG")"
