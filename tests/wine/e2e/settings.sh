#!/usr/bin/env bash
# Settings stored with "reg add" reach the show: a 3 x 3 grid ("Screen_Divide" 2) and three
# seconds a picture ("Time" 2). The grid is read from the first tile's place and size; the pace
# from the times between tiles, which must lie nearer three seconds than any other pace the
# settings offer (one to five seconds): this tells which setting arrived, it measures no speed.
source "$(dirname "$0")/lib.sh"

folder=$(show_folder)
solid_pictures "$folder"
quiet_music "$folder"
settings 2 0 2
start_program "$folder" /s
wait_for_window "Running Screen Saver" 30 >/dev/null || fail "no show window"

read -r screen_w screen_h < <(xdotool getdisplaygeometry)
tile_w=$((screen_w / 3)) tile_h=$((screen_h / 3))

# The bounding box of what is not black on screen: "<width> <height> <left> <top>".
lit_box() {
    import -window root png:- 2>/dev/null | convert - -fuzz 10% -format '%@\n' info: |
        sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p'
}
near() { [ "$1" -ge $(($2 - 2)) ] && [ "$1" -le $(($2 + 2)) ]; }

times=() count=0
end=$((SECONDS + 40))
while [ "$SECONDS" -lt "$end" ] && [ "${#times[@]}" -lt 3 ]; do
    running "$program_pid" || fail "the show ended by itself"
    stamp=$(date +%s.%N)
    now=$(filled_count "$(tile_letters 3)")
    [ "$now" -gt "$count" ] || continue
    [ "$now" -eq $((count + 1)) ] || fail "$((now - count)) tiles appeared at once"
    times+=("$stamp")
    if [ "$now" -eq 1 ]; then
        read -r w h x y < <(lit_box)
        note "first tile: ${w}x${h} at ($x, $y)"
        near "$w" "$tile_w" && near "$h" "$tile_h" ||
            fail "the first tile is ${w}x${h}, not a ninth of the ${screen_w}x${screen_h} screen"
        near $((x % tile_w)) 0 || near $((x % tile_w)) "$tile_w" || fail "the tile is not in a column of three"
        near $((y % tile_h)) 0 || near $((y % tile_h)) "$tile_h" || fail "the tile is not in a row of three"
    fi
    count=$now
done
[ "${#times[@]}" -eq 3 ] || fail "only ${#times[@]} tiles appeared"

for i in 1 2; do
    interval=$(awk -v a="${times[i - 1]}" -v b="${times[i]}" 'BEGIN { printf "%.2f", b - a }')
    note "tile $((i + 1)) came ${interval} s after tile $i"
    # Nearest to 3 of 1, 2, 3, 4, 5.
    awk -v t="$interval" 'BEGIN { exit !(t > 2.5 && t < 3.5) }' ||
        fail "a pace of ${interval} s between tiles is not the three seconds stored"
done
