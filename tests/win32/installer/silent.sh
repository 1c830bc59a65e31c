#!/usr/bin/env bash
# The silent install (/S) into a fresh prefix and the silent uninstall: the program, its
# licence, the Read Me, the samples and their record, the Start-menu entries and the uninstall
# entry where they belong, the Users group's rights asked for the two media folders, the screen
# saver choice left alone; then, with a photo and a song of the user's added (and a sample
# deleted), the uninstall removes what it installed and keeps those.
source "$(dirname "$0")/lib.sh"
clear_program
other_saver='C:\windows\system32\other.scr'
wine_quiet reg add "$DESKTOP_KEY" /v SCRNSAVE.EXE /t REG_SZ /d "$other_saver" /f
registry_touched+=("'$DESKTOP_KEY' /v SCRNSAVE.EXE")

# What the installer's file properties say.
expect "the installer's version strings" "$("$WINE" "$(winpath "$ORVAK_HELPERS/version_strings.exe")" \
    "$(winpath "$ORVAK_INSTALLER")" CompanyName LegalCopyright ProductName FileDescription \
    ProductVersion </dev/null 2>/dev/null | tr -d '\r')" \
"CompanyName=The Orvak Screen Saver authors
LegalCopyright=Copyright (c) 2026 The Orvak Screen Saver authors
ProductName=Orvak Screen Saver
FileDescription=Orvak Screen Saver Setup
ProductVersion=1.0.0.3"

run_installer /S
expect "the installer's exit code" "$install_code" 0

# The files.
cmp -s "$windows/Orvak Screen Saver.scr" "$ORVAK_PROGRAM" || fail "the program file is not the built one"
cmp -s "$windows/orvak/LICENSE.txt" <(sed 's/$/\r/' "$ORVAK_SOURCE_DIR/LICENSE") ||
    fail "orvak\\LICENSE.txt is not the licence with Windows line ends"
for kind in Pictures Music; do
    diff -r "$ORVAK_SOURCE_DIR/samples/$kind" "$windows/orvak/$kind" >&2 ||
        fail "orvak\\$kind does not hold exactly the samples"
done
[ -f "$windows/orvak/uninstall.exe" ] || fail "no uninstaller in orvak"
cmp -s "$windows/orvak/ReadMe.rtf" "$ORVAK_BUILD/packaging/windows/ReadMe.doc" ||
    fail "orvak\\ReadMe.rtf is not the Read Me document"
# What the uninstaller will know of the samples: each one with the SHA-256 of its content.
expect "the record of the samples" "$(tr -d '\r' <"$windows/orvak/samples.sha256" | LC_ALL=C sort)" \
    "$(cd "$ORVAK_SOURCE_DIR/samples" && sha256sum Pictures/* Music/* | sed 's|  \([^/]*\)/|  \1\\|' |
        LC_ALL=C sort)"
for entry in Settings "Read Me" Pictures Music; do
    [ -f "$menu/Orvak Screen Saver $entry.lnk" ] || fail "no Start-menu entry for the $entry"
done
# (A link to a document keeps its path in the system's code page.)
grep -qi 'windows\\orvak\\ReadMe.rtf' <<<"$(strings -n 3 "$menu/Orvak Screen Saver Read Me.lnk")" ||
    fail "the Read Me entry does not open orvak\\ReadMe.rtf"
# The settings entry starts the installed program with /c (a link keeps its texts in UTF-16).
link_texts=$(strings -el -n 2 "$menu/Orvak Screen Saver Settings.lnk")
grep -qx '/c' <<<"$link_texts" || fail "the settings entry does not pass /c: $link_texts"
grep -qi 'windows\\Orvak Screen Saver.scr' <<<"$link_texts" ||
    fail "the settings entry does not start the installed program: $link_texts"

# Settings > Apps.
while IFS='|' read -r name value; do
    expect "the uninstall entry's $name" "$(reg_value "$UNINSTALL_KEY" "$name" || echo '(none)')" "$value"
done <<'VALUES'
DisplayName|Orvak Screen Saver
DisplayVersion|1.0.3
Publisher|The Orvak Screen Saver authors
DisplayIcon|C:\windows\Orvak Screen Saver.scr,0
UninstallString|"C:\windows\orvak\uninstall.exe"
QuietUninstallString|"C:\windows\orvak\uninstall.exe" /S
NoModify|0x1
NoRepair|0x1
VALUES
# The size in KiB of what was installed, give or take a rounding per file.
installed_kib=$(find "$windows/Orvak Screen Saver.scr" "$windows/orvak" -type f -printf '%s\n' |
    awk '{ sum += $1 } END { print int(sum / 1024) }')
size=$(( $(reg_value "$UNINSTALL_KEY" EstimatedSize) ))
[ "$size" -ge $((installed_kib - 4)) ] && [ "$size" -le $((installed_kib + 40)) ] ||
    fail "EstimatedSize is $size KiB for $installed_kib KiB installed"

# The Users group (by its SID, whatever the system's language) may add and remove files in the
# two media folders, and in what they will hold.
expect "the icacls command lines" "$(tr -d '\r' <"$icacls_log")" \
"\"C:\\windows\\system32\\icacls.exe\" \"C:\\windows\\orvak\\Pictures\" /grant *S-1-5-32-545:(OI)(CI)M
\"C:\\windows\\system32\\icacls.exe\" \"C:\\windows\\orvak\\Music\" /grant *S-1-5-32-545:(OI)(CI)M"

expect "the screen saver choice after a silent install without /ScreenSaver" \
    "$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)" "$other_saver"

# The user's own files, and a sample the user has deleted.
convert -size 64x48 xc:orange "$windows/orvak/Pictures/my photo.jpg"
sox -n -r 22050 -c 1 -b 16 "$windows/orvak/Music/my song.wav" trim 0 0.2
rm "$windows/orvak/Pictures/rings.jpg"

uninstall_silently
[ ! -e "$windows/Orvak Screen Saver.scr" ] || fail "the program file is still there"
expect "what orvak holds after the uninstall" \
    "$(cd "$windows/orvak" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' '|')" \
    "./Music|./Music/my song.wav|./Pictures|./Pictures/my photo.jpg|"
[ ! -e "$menu" ] || fail "the Start-menu folder is still there"
! reg_key_exists "$UNINSTALL_KEY" || fail "the uninstall entry is still there"
expect "the screen saver choice of another program after the uninstall" \
    "$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)" "$other_saver"
clear_program
