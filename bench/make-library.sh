#!/usr/bin/env bash
# Makes a picture library like a real one in folder $1, for the benchmarks of a long show: 52
# files, JPEG photos of 2 to 24 megapixels (baseline 4:2:0, 4:2:2 and 4:4:4, progressive, and
# portraits stored on their side with an EXIF orientation, as phones store them), 24-bit bitmaps
# of up to 36 MB, GIFs and animated GIFs, each a colour gradient with noise so that it has
# detail everywhere, as a camera's has. A file already there is kept, so a second run
# makes nothing (ImageMagick, about a minute the first time).
#
#   bench/make-library.sh FOLDER
set -euo pipefail
out="$1"
mkdir -p "$out"
# ImageMagick on two threads a picture, three pictures at a time.
export MAGICK_THREAD_LIMIT=2
gradients=("#3060a0-#e0a040" "#206040-#f0e0a0" "#602030-#a0c0f0" "#404040-#f0f0f0"
    "#a03060-#40e0a0" "#103070-#f0a020")

# picture <name> <format> <size> <seed> <options...>: the picture, unless it is there.
picture() {
    local name="$1" format="$2" size="$3" seed="$4"
    shift 4
    [ -s "$out/$name" ] && return
    convert -size "$size" -seed "$seed" "gradient:${gradients[$((seed % 6))]}" \
        -attenuate 0.35 +noise Gaussian "$@" "$format:$out/$name.part"
    mv "$out/$name.part" "$out/$name"
}

jobs=()
add() { jobs+=("$*"); }
for i in 1 2 3 4 5 6; do add "photo-24mp-$i.jpg JPEG 6000x4000 $i -quality 90 -sampling-factor 2x2"; done
for i in 1 2 3 4; do add "photo-20mp-$i.jpg JPEG 5472x3648 $i -quality 92 -sampling-factor 2x2"; done
for i in 1 2 3 4; do add "photo-16mp-$i.jpg JPEG 4928x3264 $i -quality 90 -sampling-factor 2x1"; done
for i in 1 2 3 4 5 6; do add "photo-12mp-$i.jpg JPEG 4000x3000 $i -quality 88 -sampling-factor 2x2"; done
for i in 1 2 3; do add "portrait-12mp-$i.jpg JPEG 4000x3000 $i -quality 88 -sampling-factor 2x2"; done
for i in 1 2 3 4 5 6; do add "photo-8mp-$i.jpg JPEG 3264x2448 $i -quality 95 -sampling-factor 1x1"; done
for i in 1 2 3 4 5 6; do add "photo-2mp-$i.jpg JPEG 1600x1200 $i -quality 85 -sampling-factor 2x2"; done
for i in 1 2; do add "progressive-24mp-$i.jpg JPEG 6000x4000 $i -quality 90 -interlace JPEG"; done
for i in 1 2; do add "progressive-12mp-$i.jpg JPEG 4000x3000 $i -quality 90 -interlace JPEG"; done
for i in 1 2; do add "scan-36mb-$i.bmp BMP3 3000x4000 $i -type TrueColor"; done
for i in 1 2 3; do add "scan-9mb-$i.bmp BMP3 2048x1536 $i -type TrueColor"; done
for i in 1 2 3; do add "scan-2mb-$i.bmp BMP3 1024x768 $i -type TrueColor"; done
for i in 1 2 3; do add "drawing-$i.gif GIF 800x600 $i -colors 256"; done

# animated <name> <frames>: an animated GIF of 480 x 360, unless it is there.
animated() {
    [ -s "$out/$1" ] && return
    local frames=() i
    for ((i = 0; i < $2; i++)); do
        frames+=(-size 480x360 -seed "$i" "gradient:${gradients[$((i % 6))]}" -attenuate 0.35
            +noise Gaussian)
    done
    convert -delay 10 "${frames[@]}" -colors 128 -loop 0 "GIF:$out/$1.part"
    mv "$out/$1.part" "$out/$1"
}
# exif_orientation <file> <1 to 8>: an EXIF block of the orientation tag alone after the start
# of image.
exif_orientation() {
    local file="$out/$1"
    [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = ffd8ffe1 ] && return
    { head -c 2 "$file"
      printf '\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00'
      printf "\\x0$2\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
      tail -c +3 "$file"; } >"$file.part"
    mv "$file.part" "$file"
}

running=0
for job in "${jobs[@]}"; do
    # shellcheck disable=SC2086
    picture $job &
    running=$((running + 1))
    if [ "$running" -ge 3 ]; then
        wait -n
        running=$((running - 1))
    fi
done
animated animation-1.gif 30 &
animated animation-2.gif 20 &
wait
# Phones store a portrait on its side and say so in its EXIF block.
exif_orientation portrait-12mp-1.jpg 6
exif_orientation portrait-12mp-2.jpg 8
exif_orientation portrait-12mp-3.jpg 6
