#!/usr/bin/env bash
# Walks the Windows installer's wizard under Wine by keys, as a user goes through it, and saves a
# screenshot of every page into a folder:
#   01-welcome 02-licence 03-choices 04-installed 05-finish   the installer's pages
#   06-settings 07-readme     what the finish page opens ("Open the settings now", and "Show the
#                             Read Me", which the walk turns on)
#   08-uninstall 09-question 10-uninstalled   the uninstaller's pages, its question about the
#                             user's own files answered Yes (a photo is added first)
# Each page must show what it is there for (the version and the administrator on the welcome
# page, both choices on the finish page...); a page that does not come, or says something else,
# fails the walk, naming it. At the end nothing of the program is left.
#
# Usage: scripts/installer-pages.sh INSTALLER OUT_FOLDER WIZARD_PAGE_EXE VERSION
#   The Wine prefix is $WINEPREFIX (started with its display by scripts/wine-setup.sh when it is
#   not running), without the program installed. WIZARD_PAGE_EXE reads the wizard's windows
#   (tests/win32/installer/wizard_page.cpp). What Wine prints goes to $ORVAK_WIZARD_LOG when
#   set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
installer=$(realpath "${1:?the installer}")
mkdir -p "${2:?the folder for the screenshots}"
out=$(cd "$2" && pwd)
helper=$(realpath "${3:?the wizard_page helper}")
version="${4:?the version the welcome page names}"
log="${ORVAK_WIZARD_LOG:-/dev/null}"

. "$root/scripts/wine-env.sh"
bash "$root/scripts/wine-setup.sh" ensure
wine_display
windows="$WINEPREFIX/drive_c/windows"
[ ! -e "$windows/orvak" ] || { echo "installer-pages: the program is installed already" >&2; exit 1; }
# The wizard titles its window with a blank after the name on every page but the first.
setup_title="Orvak Screen Saver Setup*"
uninstall_title="Orvak Screen Saver Uninstall*"

fail() {
    echo "installer-pages: $*" >&2
    exit 1
}

# page <title> <texts...>: waits for the window showing every text; its report in $report.
page() {
    report=$("$WINE" "$(winpath "$helper")" wait 60 "$@" </dev/null 2>/dev/null | tr -d '\r') || true
    grep -q '^window ' <<<"$report"
}

# shot <name>: the window of the last report, as it is on the screen.
shot() {
    local l t w h
    read -r l t w h < <(sed -n 's/^window //p' <<<"$report")
    import -window root -crop "${w}x${h}+${l}+${t}" +repage "$out/$1.png" ||
        fail "no screenshot of $1"
}

# check <report line pattern> <what>: the last report has such a line.
check() { grep -qE "$1" <<<"$report" || fail "$2"$'\n'"$report"; }

# focus_on <text>: Tab until the control with that text has the focus.
focus_on() {
    local i
    for ((i = 0; i < 8; i++)); do
        grep -qE "^control [^ ]+ [-01] 1 $1\$" <<<"$report" && return 0
        xdotool key Tab
        page "$setup_title" "$1" || fail "the page went away while moving to $1"
    done
    fail "Tab never reached $1"
}

# gone <title>: waits until no window whose title starts so is shown.
gone() {
    local i
    for ((i = 0; i < 600; i++)); do
        xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window $1 is still there"
}

rm -f "$out"/[0-9][0-9]-*.png

"$WINE" "$(winpath "$installer")" </dev/null >>"$log" 2>&1 &
page "$setup_title" "Welcome to Orvak Screen Saver $version" "photo screen saver" "administrator" ||
    fail "no welcome page naming the program, version $version, and the administrator it needs"
shot 01-welcome
xdotool key Return

page "$setup_title" "License Agreement" "free software under this licence" || fail "no licence page"
shot 02-licence
xdotool key Return

# (The choices themselves are items of a tree, which hold no window text.)
page "$setup_title" "Choose Components" "Space required" || fail "no page of choices"
shot 03-choices
xdotool key Return

page "$setup_title" "Installation Complete" || fail "the installation did not complete"
shot 04-installed
xdotool key Return

page "$setup_title" "Completing Orvak Screen Saver Setup" "Open the settings now" "Show the Read Me" ||
    fail "no finish page with its two choices"
shot 05-finish
check '^control Button 1 [01] Open the settings now$' "\"Open the settings now\" is not chosen at first"
check '^control Button 0 [01] Show the Read Me$' "\"Show the Read Me\" is chosen at first"
focus_on "Show the Read Me"
xdotool key space
page "$setup_title" "Show the Read Me" || fail "the finish page went away"
check '^control Button 1 [01] Show the Read Me$' "the space bar did not choose \"Show the Read Me\""
xdotool key Return
gone "Orvak Screen Saver Setup"

page "Orvak Screen Saver Options" || fail "Finish did not open the settings"
shot 06-settings
page "ReadMe.rtf*" || fail "Finish did not show the Read Me"
shot 07-readme
for title in "Orvak Screen Saver Options" "ReadMe.rtf*"; do
    "$WINE" "$(winpath "$helper")" close "$title" </dev/null >/dev/null 2>&1
done
gone "Orvak Screen Saver Options\$"
gone "ReadMe.rtf"

# A photo of the user's, which the uninstaller asks about.
convert -size 64x48 xc:orange "$windows/orvak/Pictures/my photo.jpg"
"$WINE" 'C:\windows\orvak\uninstall.exe' </dev/null >>"$log" 2>&1 &
page "$uninstall_title" "Uninstall Orvak Screen Saver" || fail "no uninstaller"
shot 08-uninstall
xdotool key Return
page "$uninstall_title" "Delete them too?" || fail "the uninstaller did not ask about the user's photo"
shot 09-question
xdotool key y
page "$uninstall_title" "Uninstallation Complete" || fail "the uninstall did not complete"
shot 10-uninstalled
xdotool key Return
gone "Orvak Screen Saver Uninstall"
for ((i = 0; i < 600; i++)); do
    [ -e "$windows/orvak" ] || [ -e "$windows/Orvak Screen Saver.scr" ] || break
    sleep 0.1
done
[ ! -e "$windows/orvak" ] && [ ! -e "$windows/Orvak Screen Saver.scr" ] ||
    fail "the uninstall left $(cd "$windows" && ls -d orvak 'Orvak Screen Saver.scr' 2>/dev/null | xargs)"
echo "installer-pages: $(ls "$out" | grep -c '^[0-9][0-9]-.*\.png$') pages in $out"
