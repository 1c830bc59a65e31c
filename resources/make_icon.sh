#!/usr/bin/env bash
# Draws the program's icon (a grid of picture tiles in a frame), 32 x 32 and 16 x 16, into
# orvak.ico. Run it from anywhere; it needs ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
convert \
  \( -size 32x32 xc:none -fill black -stroke '#ffc080' -strokewidth 2 -draw 'roundrectangle 1,1 30,30 6,6' \
     -stroke none -fill '#ffc080' -draw 'rectangle 6,6 15,15' -fill '#4060ff' -draw 'rectangle 17,6 26,15' \
     -fill '#ffff00' -draw 'rectangle 6,17 15,26' -fill '#40c060' -draw 'rectangle 17,17 26,26' \) \
  \( -size 16x16 xc:none -fill black -stroke '#ffc080' -strokewidth 1 -draw 'roundrectangle 0,0 15,15 3,3' \
     -stroke none -fill '#ffc080' -draw 'rectangle 3,3 7,7' -fill '#4060ff' -draw 'rectangle 9,3 12,7' \
     -fill '#ffff00' -draw 'rectangle 3,9 7,12' -fill '#40c060' -draw 'rectangle 9,9 12,12' \) \
  orvak.ico
