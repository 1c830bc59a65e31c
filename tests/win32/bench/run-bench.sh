#!/usr/bin/env bash
# The Windows build's benchmark under Wine on a 1920 x 1080 screen (run by hand, not by ctest):
#
#   tests/win32/bench/run-bench.sh [PRESSES]
#
# after `cmake --build --preset windows`. With the prefix's own display and wineserver taken
# down first, it runs a 1920 x 1080 Xvfb in their place (scripts/wine-setup.sh finds it through
# the prefix's state files) and takes everything down again at the end, so that the next Wine
# use starts the usual display. It reports:
#   - Wine's floor: a bare full-screen window ended by a key, key to process gone;
#   - the show with 24 and 48 megapixel photos at 1x1 and 10x10, one second a picture: key to
#     process gone and to window hidden (median, worst of PRESSES presses at random moments),
#     and the longest stall of the event loop before the key;
#   - the same with hostile pictures among the photos (headers claiming 65500 x 65500 and
#     20000 x 20000 pixels), with the program's peak memory against its idle one;
#   - clearing a full 10 x 10 grid at the end of a pass;
#   - what WIC does unguarded with a header claiming 20000 x 20000 and with a real 200
#     megapixel photo, against what AdmitPicture decides;
#   - the media scan of a folder of 1001 files, AudioPlayer::Open, the dialog's preview walked
#     with the Down key through 48 megapixel photos;
#   - key to process gone, and the longest stall, with each file of the hostile table
#     (tests/hostile/hostile_files.py) beside a small picture, 2x2 with the music on.
# Photos are made once into build/windows/bench-photos (ImageMagick and cjpeg, about a minute).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build="$root/build/windows"
presses=${1:-8}
. "$root/scripts/wine-env.sh"
bench="$build/tests/win32/bench/win32_bench.exe"
program="$build/Orvak Screen Saver.scr"
[ -x "$bench" ] && [ -f "$program" ] || { echo "build the windows preset first" >&2; exit 1; }

photos="$build/bench-photos"
mkdir -p "$photos"
gradients=("" "#3060a0-#e0a040" "#206040-#f0e0a0" "#602030-#a0c0f0" "#404040-#f0f0f0")
make_photo() { # <file> <size> <seed 1 to 4>
    [ -s "$1" ] && return
    convert -size "$2" -seed "$3" "gradient:${gradients[$3]}" -attenuate 0.35 +noise Gaussian \
        -quality 90 -sampling-factor 2x2 "$1"
}
for i in 1 2 3 4; do
    make_photo "$photos/p24-$i.jpg" 6000x4000 "$i"
    make_photo "$photos/p48-$i.jpg" 8000x6000 "$i"
done
# Lying headers: a small JPEG whose frame header claims a huge picture.
if [ ! -s "$photos/claims-65500.jpg" ]; then
    convert -seed 3 -size 64x48 plasma:fractal -quality 90 "$photos/small.jpg"
    for size in 65500 20000; do
        perl -e 'local $/; open my $f, "<:raw", $ARGV[0] or die; my $d = <$f>;
          my $at = index($d, chr(0xff) . chr(0xc0)); substr($d, $at + 5, 4) = pack("nn", $ARGV[1], $ARGV[1]);
          print $d' "$photos/small.jpg" "$size" >"$photos/claims-$size.jpg"
    done
fi

# The 1920 x 1080 screen in place of the prefix's own.
bash "$root/scripts/wine-setup.sh" stop
read -r display xvfb < <(bash "$root/scripts/virtual-display.sh" start --size 1920x1080)
echo "$xvfb" >"$WINEPREFIX/orvak-xvfb.pid"
echo "${display#:}" >"$WINEPREFIX/orvak-display"
trap 'bash "$root/scripts/wine-setup.sh" stop >/dev/null 2>&1; rm -rf "$work"' EXIT
bash "$root/scripts/wine-setup.sh" ensure
export DISPLAY="$display"

work=$(mktemp -d /tmp/orvak-bench.XXXXXX)
key='HKCU\Software\VB and VBA Program Settings\Orvak Screen Saver.scr\Settings'
settings() { # <Screen_Divide>
    wine_quiet reg add "$key" /v Screen_Divide /t REG_SZ /d "$1" /f
    wine_quiet reg add "$key" /v Music /t REG_SZ /d 0 /f
    wine_quiet reg add "$key" /v Time /t REG_SZ /d 0 /f
}
# show_copy <name> <pictures...>: a copy of the program beside those pictures; prints its path.
show_copy() {
    local folder="$work/$1"
    shift
    mkdir -p "$folder/orvak/Pictures" "$folder/orvak/Music"
    cp "$program" "$folder/"
    [ "$#" -eq 0 ] || cp "$@" "$folder/orvak/Pictures/"
    echo "$folder/Orvak Screen Saver.scr"
}

# alive <pid>: the process runs (a zombie that bash has not reaped yet has gone).
alive() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ]
}
# unix_gone <program> <arguments...>: PRESSES runs, each ended by a key (xdotool) at a random
# moment; the time from the key until the Unix process has gone, median and worst.
unix_gone() {
    local times=() i pid start t
    for ((i = 0; i < presses; i++)); do
        "$WINE" "$@" </dev/null >/dev/null 2>&1 &
        pid=$!
        for ((t = 0; t < 300; t++)); do
            xdotool search --onlyvisible --name '^Running Screen Saver$' >/dev/null 2>&1 && break
            sleep 0.1
        done
        sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 1.5 + r / 32768 * 4 }')"
        start=$(date +%s%N)
        xdotool key space
        while alive "$pid"; do sleep 0.001; done
        times+=($((($(date +%s%N) - start) / 1000000)))
        wait "$pid" 2>/dev/null || true
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
        printf "key to Unix process gone: median %d ms, worst %d ms\n", v[int(NR / 2) + 1], v[NR] }'
}

echo "== Wine's floor: a bare full-screen window ended by a key"
"$WINE" "$(winpath "$bench")" bare "$presses" </dev/null
unix_gone "$(winpath "$bench")" bare-window

for size in 24 48; do
    copy=$(show_copy "p$size" "$photos"/p$size-*.jpg)
    for grid in 0 9; do
        echo "== ${size} MP photos, grid $((grid + 1))x$((grid + 1)), 1 s a picture"
        settings "$grid"
        "$WINE" "$(winpath "$bench")" show "$(winpath "$copy")" "$presses" </dev/null
        unix_gone "$(winpath "$copy")" /s
    done
done

echo "== hostile pictures among 48 MP photos, 1x1: peak memory against idle"
copy=$(show_copy hostile "$photos"/p48-1.jpg "$photos"/claims-*.jpg)
settings 0
"$WINE" "$(winpath "$bench")" show "$(winpath "$copy")" 2 </dev/null
idle=$(show_copy idle "$photos/small.jpg")
peak() { # <program copy> <seconds>: the peak resident memory of the running show, in MiB
    "$WINE" "$1" /s </dev/null >/dev/null 2>&1 &
    local pid=$! hwm
    sleep "$2"
    hwm=$(awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$hwm"
}
echo "peak memory: idle show $(peak "$(winpath "$idle")" 8) MiB, hostile files among 48 MP" \
    "photos $(peak "$(winpath "$copy")" 20) MiB"

echo "== the end of a pass over a full 10 x 10 grid"
"$WINE" "$(winpath "$bench")" clear </dev/null

echo "== what WIC does unguarded with a header claiming 20000 x 20000 and a 200 megapixel photo"
"$WINE" "$(winpath "$bench")" wic "$(winpath "$photos/claims-20000.jpg")" </dev/null || true
# 16384 x 12288, past ImageMagick's own limits: a quarter made by it, laid out twice across and
# twice down, and compressed by cjpeg (libjpeg-turbo-progs).
if [ ! -s "$photos/p200.jpg" ]; then
    convert -size 8192x6144 -seed 1 "gradient:${gradients[1]}" -attenuate 0.35 +noise Gaussian \
        -depth 8 "ppm:$work/quarter.ppm"
    perl -e 'open my $f, "<:raw", $ARGV[0] or die; my $lines = 0;
      while ($lines < 3) { my $l = <$f>; $lines++ unless $l =~ /^#/; }
      my ($w, $h) = (8192, 6144); read($f, my $data, $w * 3 * $h); binmode STDOUT;
      print "P6\n16384 12288\n255\n";
      for my $twice (0, 1) { for my $y (0 .. $h - 1) {
        my $row = substr($data, $y * $w * 3, $w * 3); print $row, $row; } }' \
        "$work/quarter.ppm" | cjpeg -quality 90 -sample 2x2 >"$photos/p200.jpg"
    rm -f "$work/quarter.ppm"
fi
"$WINE" "$(winpath "$bench")" wic "$(winpath "$photos/p200.jpg")" </dev/null || true

echo "== the media scan of 1001 files"
mkdir -p "$work/many"
for i in $(seq -w 1 1001); do : >"$work/many/picture $i.jpg"; done
"$WINE" "$(winpath "$bench")" scan "$(winpath "$work/many")" </dev/null

echo "== AudioPlayer::Open"
sample=$(find "$root/samples/Music" -name '*.mp3' | head -n 1)
bash "$root/tests/win32/with-sound-server.sh" "$WINE" "$(winpath "$bench")" open \
    "$(winpath "$sample")" </dev/null

echo "== the dialog's preview walked with the Down key through 48 MP photos"
copy=$(show_copy preview "$photos"/p48-*.jpg)
for f in "$photos"/p48-*.jpg; do cp "$f" "$(dirname "$copy")/orvak/Pictures/again-$(basename "$f")"; done
"$WINE" "$(winpath "$bench")" preview "$(winpath "$copy")" 7 </dev/null
echo "== key to process gone with each file of the hostile table, 2x2, music on"
table="$root/tests/hostile/hostile_files.py"
convert -size 96x72 xc:red "$work/own.jpg"
tune=$(find "$root/samples/Music" -iname '*.mid' | head -n 1)
for name in $(python3 "$table" list); do
    IFS=$'\t' read -r kind outcome _ < <(python3 "$table" limits "$name")
    if [ "$outcome" = shows ]; then pictures=(); else pictures=("$work/own.jpg"); fi
    copy=$(show_copy "hostile-$name" "${pictures[@]}")
    media=$(dirname "$copy")/orvak
    if [ "$kind" = music ]; then into=Music; else into=Pictures && cp "$tune" "$media/Music/"; fi
    python3 "$table" make "$name" "$media/$into" >/dev/null
    settings 1
    wine_quiet reg add "$key" /v Music /t REG_SZ /d 1 /f
    echo "-- $name"
    bash "$root/tests/win32/with-sound-server.sh" "$WINE" "$(winpath "$bench")" show \
        "$(winpath "$copy")" "$presses" </dev/null
    rm -rf "$(dirname "$copy")"
done
wine_quiet reg delete 'HKCU\Software\VB and VBA Program Settings\Orvak Screen Saver.scr' /f || true
