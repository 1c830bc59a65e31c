#!/usr/bin/env bash
# Draws the program's icon (a grid of picture tiles in a frame) at 16, 32, 48 and 256 pixels
# into orvak.ico, and the same pictures as icons/orvak-screensaver-<size>.png for the Linux
# desktop's icon theme. Run it from anywhere; it needs ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p icons

# The 32-pixel drawing at `size` pixels: every coordinate scaled by size/32.
draw_large() {
  local size=$1 out=$2
  # x y: a corner of the 32-pixel drawing, scaled
  at() { awk -v k="$size" -v x="$1" -v y="$2" 'BEGIN { printf "%g,%g", x * k / 32, y * k / 32 }'; }
  # the last pixel of a tile that ends before x, y of the 32-pixel drawing
  before() { awk -v k="$size" -v x="$1" -v y="$2" 'BEGIN { printf "%g,%g", x * k / 32 - 1, y * k / 32 - 1 }'; }
  local stroke end radius
  stroke=$(awk -v k="$size" 'BEGIN { printf "%g", 2 * k / 32 }')
  end=$(awk -v k="$size" 'BEGIN { printf "%g", k - 1 - k / 32 }')
  radius=$(at 6 6)
  convert -size "${size}x${size}" xc:none -fill black -stroke '#ffc080' -strokewidth "$stroke" \
    -draw "roundrectangle $(at 1 1) $end,$end $radius" -stroke none \
    -fill '#ffc080' -draw "rectangle $(at 6 6) $(before 16 16)" \
    -fill '#4060ff' -draw "rectangle $(at 17 6) $(before 27 16)" \
    -fill '#ffff00' -draw "rectangle $(at 6 17) $(before 16 27)" \
    -fill '#40c060' -draw "rectangle $(at 17 17) $(before 27 27)" \
    -depth 8 "PNG32:$out"
}

# 16 pixels: a drawing of its own, the tiles placed to whole pixels.
convert -size 16x16 xc:none -fill black -stroke '#ffc080' -strokewidth 1 -draw 'roundrectangle 0,0 15,15 3,3' \
  -stroke none -fill '#ffc080' -draw 'rectangle 3,3 7,7' -fill '#4060ff' -draw 'rectangle 9,3 12,7' \
  -fill '#ffff00' -draw 'rectangle 3,9 7,12' -fill '#40c060' -draw 'rectangle 9,9 12,12' \
  -depth 8 PNG32:icons/orvak-screensaver-16.png
for size in 32 48 256; do draw_large "$size" "icons/orvak-screensaver-$size.png"; done
# PNG-32 for every size; the 256-pixel image is stored compressed inside the icon file.
convert icons/orvak-screensaver-16.png icons/orvak-screensaver-32.png \
  icons/orvak-screensaver-48.png icons/orvak-screensaver-256.png -depth 8 orvak.ico
# Without their dates the PNG files are the same from one run to the next.
for f in icons/*.png; do
  convert "$f" -define png:exclude-chunks=date,time -strip -depth 8 "PNG32:$f"
done
