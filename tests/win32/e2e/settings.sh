#!/usr/bin/env bash
# Settings stored with "reg add" reach the show: a 3 x 3 grid ("Screen_Divide" 2) and three
# seconds a picture ("Time" 2). The grid is read from the first tile's place and size; the pace
# from the times between tiles. Each tile appeared between the last screenshot without it and
# the first with it, which bounds the time between two tiles from below and above; three
# seconds must lie within those bounds, and the default one second (no "Time" stored) must not.
# This tells which setting arrived; it measures no speed, and a slow screenshot only widens the
# bounds.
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

# For each tile: the time of the last screenshot without it and of the first with it.
before=() after=() count=0 last=$(date +%s.%N)
end=$((SECONDS + 40))
while [ "$SECONDS" -lt "$end" ] && [ "${#after[@]}" -lt 3 ]; do
    running "$program_pid" || fail "the show ended by itself"
    stamp=$(date +%s.%N)
    now=$(filled_count "$(tile_letters 3)")
    if [ "$now" -le "$count" ]; then
        last=$stamp
        continue
    fi
    [ "$now" -eq $((count + 1)) ] || fail "$((now - count)) tiles appeared at once"
    before+=("$last")
    after+=("$stamp")
    last=$stamp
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
[ "${#after[@]}" -eq 3 ] || fail "only ${#after[@]} tiles appeared"

for i in 1 2; do
    read -r low high < <(awk -v a0="${before[i - 1]}" -v b0="${after[i - 1]}" \
        -v a1="${before[i]}" -v b1="${after[i]}" 'BEGIN { printf "%.2f %.2f\n", a1 - b0, b1 - a0 }')
    note "tile $((i + 1)) came between ${low} s and ${high} s after tile $i"
    awk -v lo="$low" -v hi="$high" 'BEGIN { exit !(lo <= 3.2 && hi >= 2.8 && !(lo <= 1 && 1 <= hi)) }' ||
        fail "between ${low} s and ${high} s between tiles is not the three seconds stored"
done
