#!/usr/bin/env bash
# A camera's progressive photo of 35 megapixels whose colours are sampled 4:4:4 shows in its
# tile: Wine's JPEG decoder cannot reduce it while it decodes it, and its whole decode takes
# more than one decode's budget, which the show gives it, within what all the decodes may take.
source "$(dirname "$0")/lib.sh"

folder=$(show_folder)
# 7200 x 4860 of red, made by cjpeg (libjpeg-turbo-progs) from rows streamed to it.
{ printf 'P6\n7200 4860\n255\n'
  perl -e 'my $row = pack("C*", (230, 30, 30) x 7200); print $row for 1 .. 4860;'
} | cjpeg -progressive -sample 1x1 -quality 90 >"$folder/orvak/Pictures/photo.jpg" ||
    fail "cjpeg"
quiet_music "$folder"
# A 1 x 1 grid, no music, one second a picture.
settings 0 0 0
start_program "$folder" /s
wait_for_window "Running Screen Saver" 30 >/dev/null || fail "no show window"
letters=$(until_tiles 1 30 some_filled) || fail "the photo never showed (tile: $letters)"
[ "$letters" = R ] || fail "the tile shows $letters, not the photo's red"
running "$program_pid" || fail "the show ended by itself"
