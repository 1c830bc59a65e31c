#!/usr/bin/env bash
# The show's pace with slow pictures, on a 2 x 2 grid at one second a picture (run by hand, not
# by ctest):
#
#   bench/slow_pictures.sh [linux|windows|both] [SECONDS] [PROGRAM]
#
# after `cmake --build --preset linux` (and `--preset windows` for Windows, which runs under the
# test Wine of scripts/wine-setup.sh on its display). PROGRAM runs in place of the build's own
# (another build to compare with). Two folders of pictures, each shown for SECONDS (default 35):
#   slow  four progressive 7000 x 5000 JPEGs of noise (about a second to decode each);
#   bomb  a progressive 11000 x 11000 JPEG whose last scan is repeated 3000 times (minutes of
#         decoding) among 14 ordinary 3000 x 2000 photos.
# It screenshots the show about 20 times a second and prints, for each folder, the tiles shown
# in each pass (a pass ends when the grid turns black), the times from one new tile to the next
# (median and longest) and how long the full grid stayed on show. The goal: 4 of 4 in every
# pass, each tile about one decode plus one second after the one before, and with the bomb the
# other tiles at that pace (one wait of the decode's deadline at most).
# Pictures are made once into build/bench-slow-pictures (python3 and cjpeg, under a minute).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-both}
seconds=${2:-35}
program_override=${3:-}
photos="$root/build/bench-slow-pictures"
work=$(mktemp -d "${TMPDIR:-/tmp}/orvak-slow.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# noise_jpeg <file> <width> <height> <cjpeg options...>
noise_jpeg() {
    local file=$1 w=$2 h=$3
    shift 3
    [ -s "$file" ] && return
    python3 -c "import os, sys
w, h = $w, $h
sys.stdout.buffer.write(b'P6\n%d %d\n255\n' % (w, h))
for _ in range(h): sys.stdout.buffer.write(os.urandom(w * 3))" | cjpeg "$@" >"$file"
}

make_photos() {
    mkdir -p "$photos/slow" "$photos/bomb"
    noise_jpeg "$photos/slow/1.jpg" 7000 5000 -progressive -quality 95
    for i in 2 3 4; do [ -s "$photos/slow/$i.jpg" ] || cp "$photos/slow/1.jpg" "$photos/slow/$i.jpg"; done
    noise_jpeg "$photos/bomb/photo01.jpg" 3000 2000 -quality 90
    for i in 02 03 04 05 06 07 08 09 10 11 12 13 14; do
        [ -s "$photos/bomb/photo$i.jpg" ] || cp "$photos/bomb/photo01.jpg" "$photos/bomb/photo$i.jpg"
    done
    [ -s "$photos/bomb/bomb.jpg" ] && return
    python3 -c "import sys
sys.stdout.buffer.write(b'P5\n11000 11000\n255\n')
row = bytes([128]) * 11000
for _ in range(11000): sys.stdout.buffer.write(row)" | cjpeg -grayscale -progressive -quality 90 >"$work/flat.jpg"
    # The last scan (from its SOS marker to the EOI) again and again before the EOI.
    python3 -c "import sys
d = open(sys.argv[1], 'rb').read()
sos = d.rindex(b'\xff\xda')
scan = d[sos:-2]
open(sys.argv[2], 'wb').write(d[:-2] + scan * 3000 + d[-2:])" "$work/flat.jpg" "$photos/bomb/bomb.jpg"
}

# watch <display> <seconds>: "time tiles" lines, tiles a 4-character 0/1 string (1: not black).
watch_grid() {
    local display=$1 start end now
    start=$(date +%s.%N)
    end=$(echo "$start + $2" | bc)
    while now=$(date +%s.%N) && [ "$(echo "$now < $end" | bc)" = 1 ]; do
        echo "$(echo "$now - $start" | bc) $(import -display "$display" -window root -crop 2x2@ \
            +repage -format '%[fx:mean>0.05?1:0]' info: 2>/dev/null)"
    done
}

report() { # <label> <file of watch_grid lines>
    python3 - "$1" "$2" <<'EOF'
import statistics, sys
label, path = sys.argv[1], sys.argv[2]
seq = []
for line in open(path):
    parts = line.split()
    if len(parts) != 2 or len(parts[1]) != 4:
        continue
    t, s = float(parts[0]), parts[1]
    if not seq or seq[-1][1] != s:
        seq.append((t, s))
passes, gaps, full_for = [], [], []
most, last_new, full_at = 0, None, None
for i, (t, s) in enumerate(seq):
    n = s.count('1')
    if n == 0 and most > 0:
        passes.append(most)
        if full_at is not None:
            full_for.append(t - full_at)
        most, full_at = 0, None
    if i > 0 and n > seq[i - 1][1].count('1'):
        if last_new is not None:
            gaps.append(t - last_new)
        last_new = t
    if n == 4 and full_at is None:
        full_at = t
    most = max(most, n)
print(f"{label}: tiles per pass {passes} (then {most} in the last, unfinished)")
if gaps:
    print(f"  new tile to new tile: median {statistics.median(gaps):.2f} s, longest {max(gaps):.2f} s")
if full_for:
    print("  full grid on show: " + ", ".join(f"{f:.2f}" for f in full_for) + " s")
EOF
}

run_linux() {
    local program=${program_override:-$root/build/linux/orvak-screensaver} set display xvfb box
    [ -x "$program" ] || { echo "build the linux preset first" >&2; return 1; }
    for set in slow bomb; do
        read -r display xvfb < <(bash "$root/scripts/virtual-display.sh" start --size 800x600)
        box="$work/linux-$set"
        mkdir -p "$box/orvak/Music" "$box/config/orvak-screensaver.scr" "$box/home" "$box/run"
        chmod 700 "$box/run"
        cp "$program" "$box/orvak-screensaver"
        cp -r "$photos/$set" "$box/orvak/Pictures"
        printf '[Settings]\nScreen_Divide=1\nMusic=0\nTime=0\n' \
            >"$box/config/orvak-screensaver.scr/settings.ini"
        env -i PATH=/usr/bin:/bin HOME="$box/home" DISPLAY="$display" \
            XDG_CONFIG_HOME="$box/config" XDG_RUNTIME_DIR="$box/run" QT_QPA_PLATFORM=xcb \
            LANG=C.UTF-8 SDL_AUDIODRIVER=dummy "$box/orvak-screensaver" /s >"$box/log" 2>&1 &
        local show=$!
        watch_grid "$display" "$seconds" >"$box/grid"
        kill "$show" 2>/dev/null
        wait "$show" 2>/dev/null
        kill "$xvfb" 2>/dev/null
        report "Linux, $set" "$box/grid"
    done
}

run_windows() {
    local program=${program_override:-$root/build/windows/Orvak Screen Saver.scr} set box
    [ -f "$program" ] || { echo "build the windows preset first" >&2; return 1; }
    . "$root/scripts/wine-env.sh"
    bash "$root/scripts/wine-setup.sh" ensure || return 1
    wine_display
    local key='HKCU\Software\VB and VBA Program Settings\Orvak Screen Saver.scr\Settings' pair
    for pair in Screen_Divide=1 Music=0 Time=0; do
        "$WINE" reg add "$key" /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}" /f </dev/null \
            >/dev/null 2>&1
    done
    for set in slow bomb; do
        box="$work/windows-$set"
        mkdir -p "$box/orvak/Music"
        cp "$program" "$box/Orvak Screen Saver.scr"
        cp -r "$photos/$set" "$box/orvak/Pictures"
        "$WINE" "$(winpath "$box/Orvak Screen Saver.scr")" /s </dev/null >"$box/log" 2>&1 &
        local show=$!
        watch_grid "$DISPLAY" "$seconds" >"$box/grid"
        kill "$show" 2>/dev/null
        wait "$show" 2>/dev/null
        sleep 1
        report "Windows under Wine, $set" "$box/grid"
    done
    "$WINE" reg delete "$key" /f </dev/null >/dev/null 2>&1
}

make_photos
case "$which" in
    linux) run_linux ;;
    windows) run_windows ;;
    both) run_linux && run_windows ;;
    *) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
