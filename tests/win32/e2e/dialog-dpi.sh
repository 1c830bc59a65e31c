#!/usr/bin/env bash
# The settings dialog at 96 and at 192 dots per inch (the desktop's LogPixels): at 192 the
# dialog is the 96-dpi one at twice the size, down to the frame line under the large title
# label, of which the label's box covers the same share as at 96 (a thin notch at 96 that must
# not grow deeper at 192). Measured on screenshots, in the accent colour's rows of two columns:
# one through the label and one beside it; where the label lies comes from the live window.
source "$(dirname "$0")/lib.sh"

folder=$(show_folder)
registry_touched+=("'$DESKTOP_KEY' /v LogPixels")
accent="255,192,128"
title="Orvak Screen Saver        "

# rows_of_accent <shot> <x> <from y> <to y>: how many pixels of that column have the accent
# colour.
rows_of_accent() {
    convert "$1" -crop "1x$(($4 - $3))+$2+$3" -depth 8 txt:- 2>/dev/null |
        grep -c "(${accent})" || true
}

# measure <dpi>: "<rows beside the label> <rows under the label>" of the frame line.
measure() {
    local dpi="$1" report label l t w h scale x_in x_out from to shot i beside=0 under=0
    wine_quiet reg add "$DESKTOP_KEY" /v LogPixels /t REG_DWORD /d "$dpi" /f || fail "reg add LogPixels"
    start_program "$folder" /c
    report=$("$WINE" "$(winpath "$ORVAK_HELPERS/window_controls.exe")" 30 \
        "Orvak Screen Saver Options" </dev/null 2>/dev/null | tr -d '\r')
    label=$(awk -v text="$title" '$1 == "control" && $2 == "Static" {
        t = $0; for (i = 1; i <= 6; i++) sub(/^[^ ]+ /, "", t)
        if (t == text) { print $3, $4, $5, $6; exit } }' <<<"$report")
    [ -n "$label" ] || fail "no title label at $dpi dpi: $report"
    read -r l t w h <<<"$label"
    scale=$((dpi / 96))
    # The frame's top line lies across the label's lower edge; the next frame's line, 8 pixels
    # (at 96 dpi) further down, stays out of the rows looked at.
    x_in=$((l + w / 2)) x_out=$((l - 20 * scale))
    from=$((t + h - 10 * scale)) to=$((t + h + 6 * scale))
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
    [ "$x_out" -ge 0 ] && [ "$x_in" -lt "$screen_w" ] && [ "$from" -ge 0 ] && [ "$to" -le "$screen_h" ] ||
        fail "the title label at $dpi dpi lies off the ${screen_w}x${screen_h} screen: $label"
    shot="$work/dialog-$dpi.png"
    # Drawn once the frame line shows beside the label.
    for ((i = 0; i < 200; i++)); do
        import -window root "$shot" 2>/dev/null || true
        beside=$(rows_of_accent "$shot" "$x_out" "$from" "$to")
        [ "$beside" -gt 0 ] && break
        sleep 0.1
    done
    [ "$beside" -gt 0 ] || fail "no frame line beside the title label at $dpi dpi (see $shot)"
    under=$(rows_of_accent "$shot" "$x_in" "$from" "$to")
    xdotool key Escape
    wait_for_end "$program_pid" 20 || fail "the dialog did not close on Escape"
    note "$dpi dpi: the frame line is $beside pixels beside the title label, $under under it"
    echo "$beside $under"
}

read -r beside96 under96 < <(measure 96)
read -r beside192 under192 < <(measure 192)
[ "$under96" -gt 0 ] || fail "at 96 dpi the title label hides the frame line"
expect_double() {
    [ "$2" -eq $((2 * $3)) ] || fail "$1 is $2 pixels at 192 dpi, $3 at 96 (the dialog is at $work)"
}
expect_double "the frame line beside the title label" "$beside192" "$beside96"
expect_double "the frame line under the title label" "$under192" "$under96"
