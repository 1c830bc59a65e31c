#!/usr/bin/env bash
# Makes the pictures and sounds the media tests decode and play, in folder $1.
#
# Pictures: one layout, four solid quadrants (red, green / blue, yellow over a 2:1 landscape),
# stored as JPEG in each of the eight EXIF orientations (the pixels turned the other way, so that
# every one of them shows the same layout once upright), as an animated GIF whose first frame
# holds the layout and as a 24-bit BMP; plus files no decoder can read: each format cut short,
# empty, random bytes and a bare GIF signature; and pictures whose headers claim far more than
# they hold (each a few kilobytes): a real JPEG's frame header set to 65500 x 65500, to 20000 x
# 20000 and to 16384 x 12288 (200 megapixels), a progressive one set to 30000 x 30000, a GIF's sizes set to 65535 x 65535 and
# a BMP header of 60000 x 60000 pixels; and the layout as a real progressive photo of 35
# megapixels, sampled 4:4:4 and 4:2:0.
# Sounds: a one-second tone as WAV and MP3, a short tune as MIDI, and files that are no sound.
set -euo pipefail
out="$1"
mkdir -p "$out"
cd "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 40x20 xc:red -size 40x20 xc:lime +append \
  \( -size 40x20 xc:blue -size 40x20 xc:yellow +append \) -append +repage "$tmp/layout.png"

# The APP1 segment of an EXIF block holding only the orientation tag (274, a SHORT).
exif_app1() {
  printf '\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00'
  printf "\\x0$1\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
}
# How each orientation is stored: the inverse of what turns it upright.
stored=( "" "" "-flop" "-rotate 180" "-flip" "-transpose" "-rotate 270" "-transverse" "-rotate 90" )
for o in 1 2 3 4 5 6 7 8; do
  # shellcheck disable=SC2086
  convert "$tmp/layout.png" ${stored[$o]} +repage -quality 95 "$tmp/plain.jpg"
  { head -c 2 "$tmp/plain.jpg"; exif_app1 "$o"; tail -c +3 "$tmp/plain.jpg"; } > "quadrants-o$o.jpg"
done

convert -delay 50 "$tmp/layout.png" -size 80x40 xc:white -loop 0 quadrants.gif
convert "$tmp/layout.png" -type TrueColor BMP3:quadrants.bmp

# Cut short in their picture data, as by an interrupted copy.
convert -seed 7 -size 640x480 plasma:fractal "$tmp/photo.png"
convert "$tmp/photo.png" -quality 90 "$tmp/photo.jpg"
convert "$tmp/photo.png" "$tmp/photo.gif"
convert "$tmp/photo.png" -type TrueColor BMP3:"$tmp/photo.bmp"
for f in photo.jpg photo.gif photo.bmp; do
  head -c "$(( $(stat -c %s "$tmp/$f") * 7 / 10 ))" "$tmp/$f" > "truncated.${f#photo.}"
done
: > empty.jpg
head -c 4096 /dev/urandom > garbage.jpg
printf 'GIF89a' > header-only.gif

# claim <file> <marker> <width> <height>: the frame header (SOFn, marker FF <marker>) of a JPEG
# made to claim width x height.
claim() {
  perl -e 'local $/; open my $f, "<:raw", $ARGV[0] or die; my $d = <$f>;
    my $at = index($d, chr(0xff) . chr(hex $ARGV[1])); die "no frame header" if $at < 0;
    substr($d, $at + 5, 4) = pack("nn", $ARGV[3], $ARGV[2]);
    open my $o, ">:raw", $ARGV[0] or die; print $o $d' "$@"
}
convert -seed 3 -size 64x48 plasma:fractal -quality 90 "$tmp/small.jpg"
cp "$tmp/small.jpg" claims-65500.jpg && claim claims-65500.jpg c0 65500 65500
cp "$tmp/small.jpg" claims-20000.jpg && claim claims-20000.jpg c0 20000 20000
cp "$tmp/small.jpg" claims-200mp.jpg && claim claims-200mp.jpg c0 16384 12288
convert "$tmp/small.jpg" -interlace JPEG claims-30000-progressive.jpg
claim claims-30000-progressive.jpg c2 30000 30000
# A 35-megapixel photo of the layout (7200 x 4860), progressive, its colours sampled 4:4:4 and
# 4:2:0: the first is over the budget decoded whole with its coefficients, the second within it
# (cjpeg, from a PPM made row by row: neither picture is ever held whole here).
for sampling in 1x1 2x2; do
  { printf 'P6\n7200 4860\n255\n'
    perl -e 'my @q = ([255,0,0], [0,255,0], [0,0,255], [255,255,0]);
      my @rows = map { my $t = $_; pack("C*", map { @{$q[$t * 2 + ($_ >= 3600)]} } 0 .. 7199) } 0, 1;
      print $rows[0] for 1 .. 2430; print $rows[1] for 1 .. 2430;'
  } | cjpeg -progressive -sample "$sampling" -quality 90 > "quadrants-35mp-progressive-$sampling.jpg"
done
convert -size 64x48 xc:red "$tmp/small.gif"
perl -e 'local $/; open my $f, "<:raw", $ARGV[0] or die; my $d = <$f>;
  substr($d, 6, 4) = pack("vv", 65535, 65535);
  my $at = index($d, ",", 13); substr($d, $at + 5, 4) = pack("vv", 65535, 65535) if $at > 0;
  print $d' "$tmp/small.gif" > claims-65535.gif
{ printf 'BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00'
  printf '\x60\xea\x00\x00\x60\xea\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00'
  printf '\x00\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  head -c 4096 /dev/zero; } > claims-60000.bmp

sox -n -r 44100 -c 2 -b 16 tone.wav synth 1 sine 440 vol 0.5
lame --quiet -b 128 tone.wav tone.mp3
# A format-0 MIDI file: two half-second notes at 120 beats a minute.
{
  printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60'
  printf 'MTrk\x00\x00\x00\x17'
  printf '\x00\xc0\x00\x00\x90\x3c\x64\x60\x80\x3c\x40\x00\x90\x40\x64\x60\x80\x40\x40\x00\xff\x2f\x00'
} > tune.mid
# Files with a music name that hold no music. (Not random bytes: MPEG audio frames are found in
# those often enough to play as noise.)
cp quadrants-o1.jpg picture.mp3
printf 'this is not a sound\n' > text.wav
: > empty.mid
# Music that would hold more memory than the player may: a WAV whose metadata chunk (read whole)
# claims 4 GB, a MIDI file (read whole, and copied) of over 32 MiB (sparse).
{ cat tone.wav; printf 'LIST\xf0\xff\xff\xffINFO'; } > huge-list.wav
cp tune.mid huge.mid && truncate -s 33554433 huge.mid
