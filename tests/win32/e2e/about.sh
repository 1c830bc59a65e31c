#!/usr/bin/env bash
# The About box and the Read Me window as a user meets them: opened from the settings dialog;
# their backgrounds, texts and button faces in their colours on screen; the animation advancing;
# the web address on one line, opened by the desktop's handler when clicked (Wine's ShellExecute
# hands an address to the host's xdg-open, here a stand-in that writes it down); and one Read Me
# window however often it is asked for. Where each control lies comes from the live windows
# (the window_controls helper), not from the layout.
source "$(dirname "$0")/lib.sh"
: "${ORVAK_WEB_ADDRESS:?}"

folder=$(show_folder)
opened="$work/opened.txt"
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' "$opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# controls <title>: the helper's report on the window with that title.
controls() {
    "$WINE" "$(winpath "$ORVAK_HELPERS/window_controls.exe")" 20 "$1" </dev/null 2>/dev/null |
        tr -d '\r'
}
# box <report> <class> <text>: "left top width height" of the control with that text.
box() {
    awk -v cls="$2" -v text="$3" '$1 == "control" && $2 == cls {
        t = $0; for (i = 1; i <= 6; i++) sub(/^[^ ]+ /, "", t)
        if (t == text) { print $3, $4, $5, $6; exit }
    }' <<<"$1"
}
centre() { read -r l t w h <<<"$1" && echo "$((l + w / 2)) $((t + h / 2))"; }
click() { read -r x y <<<"$1" && xdotool mousemove "$x" "$y" click 1; }
shot() { import -window root "$work/$1.png" 2>/dev/null; }
# pixel <shot> <x> <y>: "r,g,b"
pixel() {
    convert "$work/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# count_colour <shot> <box> <r,g,b>: how many pixels of the box have exactly that colour.
count_colour() {
    read -r l t w h <<<"$2"
    convert "$work/$1.png" -crop "${w}x${h}+${l}+${t}" -depth 8 txt:- 2>/dev/null |
        grep -c "(${3//,/,})" || true
}
# face <shot> <box>: the colour of a button's face between its edge (and the focus frame) and
# its caption.
face() {
    read -r l t w h <<<"$2"
    pixel "$1" $((l + w / 10)) $((t + h / 2))
}

start_program "$folder" /c
wait_for_window "Orvak Screen Saver Options" 30 >/dev/null || fail "no settings dialog"
dialog=$(controls "Orvak Screen Saver Options")
about_button=$(box "$dialog" Button About)
[ -n "$about_button" ] || fail "no About button: $dialog"
click "$(centre "$about_button")"
wait_for_window "About Orvak Screen Saver" 30 >/dev/null || fail "no About box"
about=$(controls "About Orvak Screen Saver")
note "$about"
sleep 0.5
shot about

# The background, the texts and the button faces in their colours.
read -r wl wt _ _ < <(awk '$1 == "window" { print $2, $3, $4, $5 }' <<<"$about")
[ "$(pixel about $((wl + 2)) $((wt + 2)))" = "0,0,0" ] || fail "the background is $(pixel about $((wl + 2)) $((wt + 2)))"
for caption in OK "System Info" "Read Me"; do
    b=$(box "$about" Button "$caption")
    [ -n "$b" ] || fail "no $caption button"
    [ "$(face about "$b")" = "255,192,128" ] || fail "the $caption button's face is $(face about "$b")"
done
title=$(box "$about" Static "Orvak Screen Saver")
[ "$(count_colour about "$title" 255,192,128)" -gt 20 ] || fail "the title is not in its colour"

# The address: one line of its colour.
link=$(box "$about" Static "$ORVAK_WEB_ADDRESS")
[ -n "$link" ] || fail "no label shows $ORVAK_WEB_ADDRESS"
read -r l t w h <<<"$link"
rows=$(convert "$work/about.png" -crop "${w}x${h}+${l}+${t}" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\2 \3 \4 \5/p' |
    awk '$4 >= 200 && $2 >= 64 && $2 <= 192 { print $1 }' | sort -n | uniq)
[ -n "$rows" ] || fail "the address is not in its colour"
span=$(($(tail -n 1 <<<"$rows") - $(head -n 1 <<<"$rows") + 1))
note "the address spans $span rows"
[ "$span" -le 16 ] || fail "the address takes more than one line ($span rows)"

# The animation: the frames' place shows one frame after another.
# They are drawn on the window itself, at their place in the layout: 360, 720 twips from the
# client area's top left, 315 x 1125 twips (15 twips a pixel here).
l=$((wl + 24)) t=$((wt + 48)) w=21 h=75
seen=""
for ((i = 0; i < 10; i++)); do
    seen+="$(import -window root -crop "${w}x${h}+${l}+${t}" rgb:- 2>/dev/null | md5sum | cut -c1-8) "
done
distinct=$(tr ' ' '\n' <<<"$seen" | grep -v '^$' | sort -u | wc -l)
note "frames seen: $seen"
[ "$distinct" -ge 3 ] || fail "the animation does not advance ($distinct different pictures)"

# A click on the address opens it.
click "$(centre "$link")"
for ((i = 0; i < 100; i++)); do
    [ -s "$opened" ] && break
    sleep 0.1
done
[ "$(cat "$opened" 2>/dev/null)" = "$ORVAK_WEB_ADDRESS" ] ||
    fail "the handler was given [$(cat "$opened" 2>/dev/null)], not $ORVAK_WEB_ADDRESS"

# Read Me: its window in its colours; asked for again, the same window.
read_me=$(centre "$(box "$about" Button "Read Me")")
click "$read_me"
wait_for_window "Read Me" 30 >/dev/null || fail "no Read Me window"
sleep 0.5
shot readme
window=$(controls "Read Me")
read -r wl wt _ _ < <(awk '$1 == "window" { print $2, $3, $4, $5 }' <<<"$window")
[ "$(pixel readme $((wl + 2)) $((wt + 2)))" = "255,224,192" ] || fail "the Read Me background is $(pixel readme $((wl + 2)) $((wt + 2)))"
ok=$(box "$window" Button OK)
[ "$(face readme "$ok")" = "255,192,128" ] || fail "the Read Me OK button's face is $(face readme "$ok")"
click "$read_me"
sleep 1
count=$(xdotool search --onlyvisible --name '^Read Me$' 2>/dev/null | wc -l)
[ "$count" -eq 1 ] || fail "$count Read Me windows"
running "$program_pid" || fail "the program ended"
