#!/usr/bin/env bash
# "/a <window>" hands the password change to the platform and ends, without a window of its own.
source "$(dirname "$0")/lib.sh"

folder=$(show_folder)
"$WINE" "$(winpath "$ORVAK_HELPERS/window_watch.exe")" 20 "$(winpath "$folder/$PROGRAM_NAME")" \
    /a '{hwnd}' </dev/null >"$work/report.txt" 2>>"$work/program.log"
note "report: $(tr '\n' ';' <"$work/report.txt")"
grep -q '^window ' "$work/report.txt" && fail "it opened a window"
grep -qx 'ended 0' "$work/report.txt" || fail "it did not end by itself"
