#!/usr/bin/env bash
# Makes the bundled sample media in samples/Pictures and samples/Music: pictures drawn with
# ImageMagick, a MIDI tune written byte by byte, a WAV and an MP3 synthesised with sox and lame.
# Everything is generated here; the random patterns use fixed seeds, so a run gives the same
# pictures again (byte for byte as long as the tools' versions stay the same).
# Usage: scripts/make-samples.sh [output folder]   (default: samples/ of the repository)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/samples}"
pics="$out/Pictures"
music="$out/Music"
mkdir -p "$pics" "$music"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

font="DejaVu-Sans-Bold"

# Copies a JPEG with an EXIF block holding only the orientation tag (1 to 8) after its start
# marker. ImageMagick writes no EXIF of its own for a picture that came without one.
with_exif_orientation() {
  local orientation=$1 in=$2 to=$3
  {
    printf '\xFF\xD8'
    printf '\xFF\xE1\x00\x22Exif\x00\x00'              # APP1, 34 bytes with the length
    printf 'II*\x00\x08\x00\x00\x00'                     # little-endian TIFF, IFD at 8
    printf '\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00'     # 1 entry: 0x0112, SHORT, 1 value
    printf "\\x0$orientation\\x00\\x00\\x00"             # the value
    printf '\x00\x00\x00\x00'                             # no next IFD
    tail -c +3 "$in"
  } > "$to"
}
jpeg=(-strip -sampling-factor 2x2 -quality 82)

# --- Pictures -------------------------------------------------------------------------------

# Gradients.
convert -size 1024x768 gradient:'#0b3d91-#f7b538' "${jpeg[@]}" "$pics/dusk gradient.jpg"
convert -size 800x600 radial-gradient:'#fff6c8-#b8321a' "${jpeg[@]}" "$pics/Sunburst.JPG"

# Plasma clouds (fixed seeds).
convert -seed 7 -size 1280x720 plasma:'#183a5a-#8fd3f4' -blur 0x1 "${jpeg[@]}" "$pics/plasma sky.jpeg"
convert -seed 23 -size 640x480 plasma:fractal -blur 0x2 "${jpeg[@]}" "$pics/plasma fractal.jpg"

# Shapes.
convert -size 900x600 xc:'#20252b' \
  -fill '#e4572e' -draw 'circle 220,300 220,120' \
  -fill '#17bebb' -draw 'rectangle 420,140 760,460' \
  -fill '#ffc914' -draw 'polygon 600,80 820,520 380,520' \
  "${jpeg[@]}" "$pics/shapes.jpg"
convert -size 600x600 xc:white \
  -fill none -strokewidth 18 \
  -stroke '#d7263d' -draw 'circle 300,300 300,40' \
  -stroke '#1b998b' -draw 'circle 300,300 300,110' \
  -stroke '#2e294e' -draw 'circle 300,300 300,180' \
  -stroke '#f46036' -draw 'circle 300,300 300,250' \
  "${jpeg[@]}" "$pics/rings.jpg"

# A tall one and a wide one.
convert -size 480x800 gradient:'#2d6a4f-#d8f3dc' \
  -fill '#081c15' -draw 'rectangle 200,300 280,800' \
  -fill '#40916c' -draw 'circle 240,260 240,100' \
  "${jpeg[@]}" "$pics/tall tree.jpg"
convert -size 1500x500 gradient:'#ff9e00-#3c096c' -rotate 90 -resize 1500x500! \
  -fill '#10002b' -draw 'polygon 0,500 200,300 420,420 700,220 980,400 1200,260 1500,380 1500,500' \
  "${jpeg[@]}" "$pics/wide hills.jpg"

# Text of our own.
convert -size 800x450 gradient:'#03045e-#00b4d8' -font "$font" -pointsize 72 -fill white \
  -gravity center -annotate 0 'Orvak\nScreen Saver' "${jpeg[@]}" "$pics/title card.jpg"

# Stored turned a quarter to the left with EXIF orientation 6 (turn right to show): it shows
# upright only when the orientation is honoured.
convert -size 640x400 gradient:'#ffd6a5-#ff5d8f' -font "$font" -pointsize 56 -fill '#3a0ca3' \
  -gravity north -annotate +0+40 'This side up' \
  -fill '#3a0ca3' -draw 'polygon 320,250 260,360 380,360' \
  -rotate -90 "${jpeg[@]}" "$work/side.jpg"
with_exif_orientation 6 "$work/side.jpg" "$pics/this side up.jpg"

# GIF: two frames; the first is what the program shows.
convert -size 500x500 xc:'#14213d' -fill '#fca311' -draw 'circle 250,250 250,90' "$work/f1.png"
convert -size 500x500 xc:'#fca311' -fill '#14213d' -draw 'rectangle 120,120 380,380' "$work/f2.png"
convert -delay 100 "$work/f1.png" "$work/f2.png" -colors 16 -loop 0 "$pics/moon.gif"
convert -size 400x300 pattern:checkerboard -scale 400% -crop 400x300+0+0 +repage \
  -fill '#9b2226' -colorize 35 -colors 8 "$pics/checks.gif"

# BMP: 24-bit, uncompressed, so keep them small.
convert -size 320x240 gradient:'#390099-#ffbd00' -fill '#ff0054' -draw 'circle 160,120 160,40' \
  -type TrueColor BMP3:"$pics/sunrise.bmp"
convert -seed 99 -size 256x256 plasma:'#005f73-#e9d8a6' -type TrueColor BMP3:"$pics/tide.bmp"

# --- Music ----------------------------------------------------------------------------------

# A MIDI tune: format 0, one track, 480 ticks per quarter note at 120 beats a minute, a piano
# playing a little melody of our own over a held bass, about 16 seconds. tune_events turns the
# two voices into "delta channel note velocity" lines in time order (velocity 0: note off).
tune_events() {
  # melody on channel 0: note and length in eighths
  local melody="60 1 64 1 67 1 72 2 71 1 67 1 69 2 65 1 69 1 72 1 71 2 67 2 62 1 64 1 65 1 67 2 69 1 71 1 72 4"
  # bass on channel 1: note and length in eighths, 8 eighths each
  local bass="48 8 53 8 55 8 48 8"
  awk -v melody="$melody" -v bass="$bass" 'BEGIN {
    n = split(melody, m, " "); t = 0; k = 0
    for (i = 1; i <= n; i += 2) { on[k] = t; ch[k] = 0; note[k] = m[i]; vel[k] = 100; k++
                                 t += m[i+1] * 240; on[k] = t - 10; ch[k] = 0; note[k] = m[i]; vel[k] = 0; k++ }
    n = split(bass, b, " "); t = 0
    for (i = 1; i <= n; i += 2) { on[k] = t; ch[k] = 1; note[k] = b[i]; vel[k] = 80; k++
                                 t += b[i+1] * 240; on[k] = t - 10; ch[k] = 1; note[k] = b[i]; vel[k] = 0; k++ }
    # sort by time, note-offs first at equal times
    for (i = 0; i < k; i++) for (j = i + 1; j < k; j++)
      if (on[j] < on[i] || (on[j] == on[i] && vel[j] < vel[i])) {
        x = on[i]; on[i] = on[j]; on[j] = x; x = ch[i]; ch[i] = ch[j]; ch[j] = x
        x = note[i]; note[i] = note[j]; note[j] = x; x = vel[i]; vel[i] = vel[j]; vel[j] = x }
    last = 0
    for (i = 0; i < k; i++) { print on[i] - last, ch[i], note[i], vel[i]; last = on[i] }
  }'
}

# A variable-length quantity as hex bytes.
vlq() {
  local v=$1 out
  out=$(printf '%02X' $((v & 0x7F)))
  v=$((v >> 7))
  while [ "$v" -gt 0 ]; do
    out="$(printf '%02X' $(((v & 0x7F) | 0x80))) $out"
    v=$((v >> 7))
  done
  echo "$out"
}

write_midi() {
  local track="00 FF 51 03 07 A1 20 00 C0 00 00 C1 23"
  local delta ch note vel
  while read -r delta ch note vel; do
    track+=" $(vlq "$delta") $(printf '%02X %02X %02X' $((0x90 | ch)) "$note" "$vel")"
  done < <(tune_events)
  track+=" 00 FF 2F 00"
  local -a bytes=($track)
  local len=${#bytes[@]}
  {
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0'
    printf 'MTrk'
    printf "\\x$(printf '%02X' $(((len >> 24) & 255)))\\x$(printf '%02X' $(((len >> 16) & 255)))"
    printf "\\x$(printf '%02X' $(((len >> 8) & 255)))\\x$(printf '%02X' $((len & 255)))"
    local b
    for b in "${bytes[@]}"; do printf "\\x$b"; done
  } > "$1"
}
write_midi "$music/little tune.mid"

# WAV: a soft arpeggio, 22050 Hz mono 16-bit, 5 seconds.
sox -R -n -r 22050 -c 1 -b 16 "$music/chimes.wav" \
  synth 5 pluck C4 pluck E4 pluck G4 pluck C5 delay 0 1.2 2.4 3.6 remix - fade 0 5 1 gain -3

# MP3: a slow swell of two notes, 12 seconds, 64 kbit/s mono.
sox -R -n -r 22050 -c 1 -b 16 "$work/swell.wav" \
  synth 12 sine A3 sine E4 remix - tremolo 0.5 40 fade q 2 12 3 gain -6
lame --quiet -b 64 -m m "$work/swell.wav" "$music/swell.mp3"

echo "samples written to $out"
du -sh "$pics" "$music"
