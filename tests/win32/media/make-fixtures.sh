#!/usr/bin/env bash
# Makes the pictures and sounds the media tests decode and play, in folder $1.
#
# Pictures: one layout, four solid quadrants (red, green / blue, yellow over a 2:1 landscape),
# stored as JPEG in each of the eight EXIF orientations (the pixels turned the other way, so that
# every one of them shows the same layout once upright), as an animated GIF whose first frame
# holds the layout and as a 24-bit BMP; plus files no decoder can read: each format cut short,
# empty, random bytes and a bare GIF signature.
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
