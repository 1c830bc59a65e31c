#!/usr/bin/env bash
# The full-screen show on a 2 x 2 grid: tiles fill one at a time with the test's solid-colour
# pictures, a filled tile keeps its picture, the full grid turns black at once, and the next pass
# starts again from one tile.
source "$(dirname "$0")/lib.sh"

folder=$(show_folder)
solid_pictures "$folder"
quiet_music "$folder"
# A 2 x 2 grid, no music, two seconds a picture: time enough between tiles for a screenshot
# even on a busy machine.
settings 1 0 1
start_program "$folder" /s
wait_for_window "Running Screen Saver" 30 >/dev/null || fail "no show window"

# Each change between two screenshots must be one of: one more tile filled, the others as they
# were; the full grid turned black; or, when the black grid came and went between two
# screenshots, a full grid followed by a single tile.
prev="" seen="" blacks=0 refills=0 started=$SECONDS
end=$((SECONDS + 90))
while [ "$SECONDS" -lt "$end" ]; do
    running "$program_pid" || fail "the show ended by itself"
    now=$(tile_letters 2)
    case "$now" in *"?"*) continue ;; esac # caught while a tile was being drawn
    [ "$now" = "$prev" ] && continue
    case "$now" in *W*) fail "a tile shows a colour no picture has: $now" ;; esac
    before=$(filled_count "${prev:-....}")
    after=$(filled_count "$now")
    if [ -z "$prev" ]; then
        [ "$after" -le 1 ] || fail "the first screenshot already shows $now"
    elif [ "$after" -eq $((before + 1)) ]; then
        for i in 0 1 2 3; do
            p=${prev:i:1}
            [ "$p" = . ] || [ "$p" = "${now:i:1}" ] || fail "a filled tile changed: $prev -> $now (seen:$seen)"
        done
        [ "$before" -eq 0 ] && [ "$blacks" -gt 0 ] && refills=$((refills + 1))
    elif [ "$before" -eq 4 ] && [ "$now" = "...." ]; then
        blacks=$((blacks + 1))
    elif [ "$before" -eq 4 ] && [ "$after" -eq 1 ]; then
        note "the black grid fell between two screenshots"
        refills=$((refills + 1))
    else
        keep_shot illegal
        fail "not a step of the show: $prev -> $now (seen:$seen)"
    fi
    seen+=" $now@$((SECONDS - started))"
    prev=$now
    # Done once a black grid has been seen and the next pass has begun.
    [ "$blacks" -gt 0 ] && [ "$refills" -gt 0 ] && [ "$after" -ge 1 ] && break
done
note "seen:$seen"
[ "$blacks" -gt 0 ] || fail "the full grid never turned black (seen:$seen)"
[ "$refills" -gt 0 ] || fail "no pass after the black grid (seen:$seen)"
# A full pass was watched from a single tile to four.
echo "$seen" | tr ' ' '\n' | sed 's/@.*//' | awk 'NF { print gsub(/[^.]/, "") }' | tr '\n' ' ' |
    grep -qE '1 2 3 4 0 1' || fail "no pass filled one tile at a time up to the full grid (seen:$seen)"
