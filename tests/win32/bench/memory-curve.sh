#!/usr/bin/env bash
# The memory of a long show, the Windows build under Wine (run by hand, not by ctest): the show
# at 4 x 4 and one second a picture on a 1920 x 1080 screen unless told, over the library of
# bench/make-library.sh (photos of up to 24 megapixels, bitmaps of up to 36 MB, GIFs), for an
# hour unless told. Once a minute it prints what the program's process holds (the least of its
# resident memory, VmRSS, sampled four times a second over the minute: the moments between
# decodes), the most it reached in that minute and its peak so far (VmHWM), against what it held
# at the end of its first pass. Goal: no more than 64 MiB above that after an hour.
#
#   tests/win32/bench/memory-curve.sh [MINUTES] [PROGRAM] [SCREEN]
#
# after `cmake --build --preset windows`; PROGRAM is another build of the program file, to
# compare; SCREEN another size of screen (3840x2160, say). As run-bench.sh does, it takes the
# prefix's own display and wineserver down first, runs an Xvfb of that size in their place and
# takes everything down again at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
minutes=${1:-60}
program=${2:-"$root/build/windows/Orvak Screen Saver.scr"}
screen=${3:-1920x1080}
. "$root/scripts/wine-env.sh"
[ -f "$program" ] || { echo "build the windows preset first" >&2; exit 1; }
library="$root/build/bench-library"
bash "$root/bench/make-library.sh" "$library"

bash "$root/scripts/wine-setup.sh" stop
read -r display xvfb < <(bash "$root/scripts/virtual-display.sh" start --size "$screen")
echo "$xvfb" >"$WINEPREFIX/orvak-xvfb.pid"
echo "${display#:}" >"$WINEPREFIX/orvak-display"
work=$(mktemp -d /tmp/orvak-memory-curve.XXXXXX)
key='HKCU\Software\VB and VBA Program Settings\Orvak Screen Saver.scr\Settings'
show=""
finish() {
    [ -n "$show" ] && kill "$show" 2>/dev/null
    wine_quiet reg delete 'HKCU\Software\VB and VBA Program Settings\Orvak Screen Saver.scr' /f ||
        true
    bash "$root/scripts/wine-setup.sh" stop >/dev/null 2>&1
    rm -rf "$work"
}
trap finish EXIT
bash "$root/scripts/wine-setup.sh" ensure
export DISPLAY="$display"

grid=4
wine_quiet reg add "$key" /v Screen_Divide /t REG_SZ /d $((grid - 1)) /f
wine_quiet reg add "$key" /v Music /t REG_SZ /d 0 /f
wine_quiet reg add "$key" /v Time /t REG_SZ /d 0 /f
mkdir -p "$work/orvak/Pictures" "$work/orvak/Music"
cp "$program" "$work/Orvak Screen Saver.scr"
cp -l "$library"/* "$work/orvak/Pictures/" 2>/dev/null || cp "$library"/* "$work/orvak/Pictures/"
cp "$root/samples/Music/chimes.wav" "$work/orvak/Music/" # so that no message lies over the tiles

"$WINE" "$(winpath "$work/Orvak Screen Saver.scr")" /s </dev/null >/dev/null 2>&1 &
show=$!
for ((t = 0; t < 300; t++)); do
    xdotool search --onlyvisible --name '^Running Screen Saver$' >/dev/null 2>&1 && break
    sleep 0.1
done
kib() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$show/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# sample <until, ms since the start>: samples VmRSS four times a second until then; sets $least
# (over the last minute of the wait) and raises $most.
sample() {
    local rss
    least=""
    while [ $(($(now_ms) - start)) -lt "$1" ]; do
        rss=$(kib VmRSS) || true
        [ -n "$rss" ] || { echo "the show ended" >&2; exit 1; }
        if [ $(($(now_ms) - start)) -ge $(($1 - 60000)) ]; then
            [ -z "$least" ] || [ "$rss" -lt "$least" ] && least=$rss
        fi
        [ "$rss" -gt "$most" ] && most=$rss
        sleep 0.25
    done
}
start=$(now_ms)
# A pass: a tile a second, then the grid full for a second and black for half of one; its last
# second has no decode under way.
pass=$((grid * grid * 1000 + 1500))
echo "The show at $grid x $grid on $screen, 1 s a picture, $(ls "$library" | wc -l) files of $library;" \
    "a pass every $pass ms"
sleep "$(awk -v ms="$pass" 'BEGIN { print (ms - 1000) / 1000 }')"
most=0
sample "$pass"
first=$least
echo "held after the first pass: $(mib "$first") MiB"
printf '%8s %12s %14s %12s %16s\n' minute held "most in it" VmHWM "held above 1st"
late=0
for ((minute = 1; minute <= minutes; minute++)); do
    most=0
    sample $((minute * 60000))
    printf '%8d %8s MiB %10s MiB %8s MiB %+12.1f MiB\n' "$minute" "$(mib "$least")" \
        "$(mib "$most")" "$(mib "$(kib VmHWM)")" "$(awk -v a="$least" -v b="$first" \
        'BEGIN { print (a - b) / 1024 }')"
    [ "$minute" -gt $((minutes / 2)) ] && [ "$least" -gt "$late" ] && late=$least
done
echo "held in the second half: at most $(awk -v a="$late" -v b="$first" \
    'BEGIN { printf "%+.1f", (a - b) / 1024 }') MiB above the first pass (goal: 64)"
