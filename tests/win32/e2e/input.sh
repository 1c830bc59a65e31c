#!/usr/bin/env bash
# Input ends the full-screen show: a key, a mouse click, or a real movement of the mouse, and
# the program then ends. Movements of one pixel do not end it, however many.
#
#   input.sh key | click | move
source "$(dirname "$0")/lib.sh"
what="${1:?key, click or move}"

folder=$(show_folder)
solid_pictures "$folder"
quiet_music "$folder"
settings 2 0 0 # 3 x 3: nine tiles to fill, so the walk below lies well inside the first pass
xdotool mousemove 640 512
start_program "$folder" /s
wait_for_window "Running Screen Saver" 30 >/dev/null || fail "no show window"
# Input in the first half second after the show loaded is ignored: wait for its first tile.
first=$(until_tiles 3 20 some_filled) || fail "no tile was ever shown"

case "$what" in
key) xdotool key space ;;
click) xdotool click 1 ;;
move)
    # Forty-two steps of one pixel, back and forth around the resting place. The window's
    # messages may merge moves that arrive together into one; every position of the walk lies
    # within a pixel of every other, so merged moves are one-pixel moves too.
    for _ in 1 2 3 4 5 6 7; do
        for step in "1 0" "-1 0" "0 1" "0 -1" "1 1" "-1 -1"; do
            # shellcheck disable=SC2086
            xdotool mousemove_relative -- $step
        done
    done
    # The show goes on: it fills another tile after the walk.
    until_tiles 3 20 more_than "$(filled_count "$first")" >/dev/null ||
        fail "the show did not go on after the one-pixel steps"
    running "$program_pid" || fail "one-pixel steps ended the show"
    xdotool mousemove_relative -- 12 0
    ;;
*) fail "unknown input $what" ;;
esac
wait_for_end "$program_pid" 15 || { keep_shot still-running; fail "the show is still running after the $what"; }
[ "$end_code" -eq 0 ] || fail "the program ended with code $end_code"
