#!/usr/bin/env bash
# "/p <window>": the show runs as a child window covering the host's client area, titled
# "Preview Screen Saver", and the program ends when the host destroys its window.
source "$(dirname "$0")/lib.sh"

folder=$(show_folder)
solid_pictures "$folder"
quiet_music "$folder"
settings 1 1 0
"$WINE" "$(winpath "$ORVAK_HELPERS/preview_host.exe")" "$(winpath "$folder/$PROGRAM_NAME")" 317 233 \
    </dev/null >"$work/report.txt" 2>>"$work/program.log"
note "report: $(tr '\n' ';' <"$work/report.txt")"
grep -qx 'host 317 233' "$work/report.txt" || fail "the host's client area is not as made"
grep -qx 'child 0 0 317 233 1 Preview Screen Saver' "$work/report.txt" ||
    fail "the preview does not cover the host's client area as its child"
grep -qx 'ended 0' "$work/report.txt" || fail "the program did not end with its host window"
