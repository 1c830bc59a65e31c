#!/usr/bin/env bash
# The user's own photos through installs and the silent uninstall, as a user lives with them: the
# user puts a photo of their own in place of a sample and adds one more, to an install or to the
# zip's copy (laid out as its Read Me says), and then installs (again) or not. An install keeps
# both and brings back every other sample; the silent uninstall removes every sample still as
# installed, and both of the user's files stay (with the media folder that holds them), as does
# the zip's own ReadMe.doc, which the installer did not put there.
source "$(dirname "$0")/lib.sh"
mine="$work/mine.jpg"
convert -size 64x48 xc:orange "$mine"

# <what there is first>|<installed after the user's photos>
while IFS='|' read -r first install_after; do
    case_="$first, then the user's photos${install_after:+, then $install_after}"
    clear_program
    rm -f "$windows/ReadMe.doc"
    case "$first" in
        "an install")
            run_installer /S
            expect "the first install's exit code ($case_)" "$install_code" 0
            ;;
        "the zip's copy")
            cp "$ORVAK_PROGRAM" "$windows/Orvak Screen Saver.scr"
            printf '{\\rtf1 the zip}' >"$windows/ReadMe.doc"
            mkdir -p "$windows/orvak"
            cp -r "$ORVAK_SOURCE_DIR/samples/Pictures" "$ORVAK_SOURCE_DIR/samples/Music" "$windows/orvak/"
            sed 's/$/\r/' "$ORVAK_SOURCE_DIR/LICENSE" >"$windows/orvak/LICENSE.txt"
            ;;
    esac
    cp "$mine" "$windows/orvak/Pictures/rings.jpg"
    cp "$mine" "$windows/orvak/Pictures/my photo.jpg"

    if [ -n "$install_after" ]; then
        run_installer /S
        expect "the install's exit code ($case_)" "$install_code" 0
        expect "what differs from the samples after the install ($case_)" \
            "$(diff -rq "$ORVAK_SOURCE_DIR/samples" "$windows/orvak" -x LICENSE.txt -x ReadMe.rtf \
                -x samples.sha256 -x uninstall.exe 2>&1 | LC_ALL=C sort | tr '\n' '|')" \
            "Files $ORVAK_SOURCE_DIR/samples/Pictures/rings.jpg and $windows/orvak/Pictures/rings.jpg differ|Only in $windows/orvak/Pictures: my photo.jpg|"
    fi

    uninstall_silently
    expect "what orvak holds after the uninstall ($case_)" \
        "$(cd "$windows/orvak" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' '|')" \
        "./Pictures|./Pictures/my photo.jpg|./Pictures/rings.jpg|"
    cmp -s "$windows/orvak/Pictures/rings.jpg" "$mine" && cmp -s "$windows/orvak/Pictures/my photo.jpg" "$mine" ||
        fail "the user's photos changed ($case_)"
    [ ! -e "$windows/Orvak Screen Saver.scr" ] || fail "the uninstall left the program ($case_)"
    if [ "$first" = "the zip's copy" ]; then
        expect "the zip's ReadMe.doc" "$(cat "$windows/ReadMe.doc")" '{\rtf1 the zip}'
    fi
done <<'CASES'
an install|a reinstall
the zip's copy|an install
an install|
CASES
rm -f "$windows/ReadMe.doc"
clear_program
