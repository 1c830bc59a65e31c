#!/usr/bin/env bash
# The full-screen show spans every monitor: an X server with two monitors side by side (the
# dummy video driver, monitors set with xrandr), a 1 x 1 grid of one red picture, and the red
# must cover the right-hand monitor as well as the primary one on the left.
# Usage: two_monitors.sh PROGRAM
# Exit 77 (skipped) where no X server with the dummy driver can be started here
# (scripts/virtual-display.sh says so).
set -uo pipefail
program=$1
work=$(mktemp -d)
xorg_pid=""
show_pid=""
finish() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null && wait "$show_pid" 2>/dev/null
  [ -n "$xorg_pid" ] && kill "$xorg_pid" 2>/dev/null && wait "$xorg_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# Two monitors of 800 x 600 side by side, the primary one on the left.
here=$(cd "$(dirname "$0")" && pwd)
started=$(bash "$here/../../../scripts/virtual-display.sh" start --monitors 2 --size 1600x600)
code=$?
[ "$code" -eq 0 ] || exit "$code"
export DISPLAY=${started% *}
xorg_pid=${started#* }

mkdir -p "$work/app/orvak/Pictures" "$work/app/orvak/Music" "$work/config/orvak-screensaver.scr"
cp "$program" "$work/app/orvak-screensaver"
convert -size 64x48 xc:'#ff0000' "$work/app/orvak/Pictures/red.jpg"
printf '[Settings]\nScreen_Divide=0\nMusic=0\ntime=0\n' >"$work/config/orvak-screensaver.scr/settings.ini"

XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled: \
  "$work/app/orvak-screensaver" /s \
  >"$work/show.log" 2>&1 &
show_pid=$!

# The one tile arrives after a second; look for it on both monitors, with a deadline.
red() {  # x y: true when the pixel is red
  local rgb
  rgb=$(import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -n 1)
  [[ $rgb =~ \(([0-9]+),([0-9]+),([0-9]+) ]] || return 1
  [ "${BASH_REMATCH[1]}" -gt 200 ] && [ "${BASH_REMATCH[2]}" -lt 60 ] && [ "${BASH_REMATCH[3]}" -lt 60 ]
}
for _ in $(seq 100); do
  red 400 300 && red 1200 300 && red 1595 595 && break
  sleep 0.1
done
geometry=$(xwininfo -root -tree | grep '"Running Screen Saver"' | head -n 1)
echo "show window: $geometry"
if ! red 400 300 || ! red 1200 300 || ! red 1595 595; then
  echo "FAIL: the picture does not cover both monitors"
  cat "$work/show.log"
  exit 1
fi
[[ $geometry == *"1600x600+0+0"* ]] || { echo "FAIL: the window does not span the virtual desktop"; exit 1; }
echo "the show spans both monitors"
