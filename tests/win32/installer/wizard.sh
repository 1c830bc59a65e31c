#!/usr/bin/env bash
# The wizard from the welcome page to the finish page and on into the settings and the Read Me,
# then the uninstaller with its question about the user's photo, all by keys, each page's
# screenshot saved (scripts/installer-pages.sh, which also checks what each page says, into
# $ORVAK_WIZARD_PAGES). Wine's traces of the walk (lib.sh) show that what the finish page opens
# and the screen saver chosen on the page of choices come from the part the user started, not
# from the elevated part, and that the user's "Yes" reaches the elevated uninstaller.
source "$(dirname "$0")/lib.sh"
: "${ORVAK_WIZARD_PAGES:?}" "${ORVAK_VERSION:?}"
clear_program
registry_touched+=("'$DESKTOP_KEY' /v ScreenSaveActive")
trace="$work/trace.log"

WINEDEBUG=$TRACE_CHANNELS ORVAK_WIZARD_LOG="$trace" \
    bash "$ORVAK_SOURCE_DIR/scripts/installer-pages.sh" "$ORVAK_INSTALLER" "$ORVAK_WIZARD_PAGES" \
    "$ORVAK_HELPERS/wizard_page.exe" "$ORVAK_VERSION" || fail "the walk through the wizard failed"

found=$(parts "$trace")
expect "the parts started with \"runas\" (Wine's trace format changed?)" "$(grep -c . <<<"$found")" 2
read -r setup elevated_setup setup_parameters < <(sed -n 1p <<<"$found")
read -r uninstall elevated_uninstall uninstall_parameters < <(sed -n 2p <<<"$found")
expect "the elevated installer's switches" "$setup_parameters" "/S /Elevated"
expect "the elevated uninstaller's switches" "$uninstall_parameters" \
    '/S /Elevated /DeleteUserFiles _?=C:\\windows\\orvak'

settings=$(programs_started "$trace" | grep -F 'Orvak Screen Saver.scr\" /c' || true)
expect "who opened the settings" "$(cut -d ' ' -f 1 <<<"$settings")" "$setup"
readme=$(files_opened "$trace" | grep -F 'ReadMe.rtf' || true)
expect "who showed the Read Me" "$(cut -d ' ' -f 1 <<<"$readme")" "$setup"
expect "who chose the screen saver" "$(values_set "$trace" SCRNSAVE.EXE)" "$setup"
expect "who took the choice back" "$(values_deleted "$trace" SCRNSAVE.EXE)" "$uninstall"
expect "who set up the uninstall entry" "$(values_set "$trace" DisplayName)" "$elevated_setup"
# (Each part runs while the one it started runs, so their ids tell them apart.)
[ "$elevated_setup" != "$setup" ] && [ "$elevated_uninstall" != "$uninstall" ] ||
    fail "an elevated part is the process that asked for it"
clear_program
