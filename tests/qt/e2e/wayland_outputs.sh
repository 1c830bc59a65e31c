#!/usr/bin/env bash
# The show on two Wayland outputs of a real compositor without X: sway run headless with two
# outputs of 640 x 480 side by side. A grid of one tile holds one picture, red on its left half
# and blue on its right; the show lies over both outputs as one, so the left output must be red
# to its edges and the right one blue, and sway's window tree must hold one full-screen window
# on each output, both of the one process of the show. Then input ends it: a key (the case named
# by the argument after the program: key), or a click on the second output (click), made by
# wayland_click.py through a virtual pointer.
# Usage: wayland_outputs.sh PROGRAM key|click
# Exit 77 (skipped) where sway, grim (screenshots), wtype (keys), jq, python3 or Qt's Wayland
# platform is not installed.
set -uo pipefail
program=$1
input=${2:-key}
for tool in sway swaymsg grim wtype setpriv jq convert python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool here"; exit 77; }
done
if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null; then
  echo "SKIP: no Wayland platform for Qt here"
  exit 77
fi
work=$(mktemp -d)
sway_pid=""
show_pid=""
finish() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null && wait "$show_pid" 2>/dev/null
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
here=$(cd "$(dirname "$0")" && pwd)
fail() {
  echo "FAIL: $*"
  mkdir -p /tmp/orvak-e2e-failures
  for output in HEADLESS-1 HEADLESS-2; do
    grim -o "$output" "/tmp/orvak-e2e-failures/wayland_outputs-$input-$output.png" 2>/dev/null &&
      echo "screen at the end: /tmp/orvak-e2e-failures/wayland_outputs-$input-$output.png"
  done
  echo "--- the show's output"
  tail -n 30 "$work/show.log"
  echo "--- sway's output"
  tail -n 30 "$work/sway.log"
  exit 1
}

# sway refuses to run as root: it runs as nobody, in a runtime folder of nobody's; a client of
# another user may still connect.
runtime="$work/runtime"
mkdir -p "$runtime"
chmod 700 "$runtime"
chown 65534:65534 "$runtime"
chmod 755 "$work"
cat >"$work/sway.conf" <<'EOF'
output HEADLESS-1 mode 640x480 position 0 0
output HEADLESS-2 mode 640x480 position 640 0
default_border none
focus_follows_mouse no
xwayland disable
EOF
setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin \
  XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2 sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!
export XDG_RUNTIME_DIR="$runtime"
socket=""
for _ in $(seq 100); do
  socket=$(compgen -G "$runtime/wayland-*" | grep -v '\.lock$' | head -n 1)
  ipc=$(compgen -G "$runtime/sway-ipc.*.sock" | head -n 1)
  [ -n "$socket" ] && [ -n "$ipc" ] && break
  sleep 0.1
done
[ -n "$socket" ] && [ -n "$ipc" ] || fail "sway did not come up"
export WAYLAND_DISPLAY=${socket##*/} SWAYSOCK=$ipc
outputs=$(swaymsg -t get_outputs | jq -r '[.[] | "\(.name) \(.rect.x),\(.rect.y) \(.rect.width)x\(.rect.height)"] | join("; ")')
[ "$outputs" = "HEADLESS-1 0,0 640x480; HEADLESS-2 640,0 640x480" ] ||
  fail "sway's outputs are not the two side by side: $outputs"

mkdir -p "$work/app/orvak/Pictures" "$work/app/orvak/Music" "$work/config/orvak-screensaver.scr"
cp "$program" "$work/app/orvak-screensaver"
convert -size 32x24 xc:'#e61414' -size 32x24 xc:'#1414e6' +append "$work/app/orvak/Pictures/halves.bmp"
printf '[Settings]\nScreen_Divide=0\nMusic=0\ntime=0\n' >"$work/config/orvak-screensaver.scr/settings.ini"
# No QT_QPA_PLATFORM: without X the program chooses Wayland by itself.
env -u DISPLAY HOME="$work" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy \
  NO_AT_BRIDGE=1 "$work/app/orvak-screensaver" /s >"$work/show.log" 2>&1 &
show_pid=$!

# Whether every point of an output's screenshot is near a colour ("R G B"). The picture is
# smoothed where its halves meet: the points keep 40 pixels off that seam, and above the line at
# the bottom where the show says that the folder of music is empty.
filled() {  # output colour
  local shot="$work/$1.ppm" want=($2)
  grim -o "$1" -t ppm "$shot" 2>/dev/null || return 1
  local x y rgb
  for x in 4 320 595; do
    [ "$1" = HEADLESS-2 ] && x=$((640 - x))
    for y in 4 240 455; do
      rgb=$(convert "$shot" -crop "1x1+$x+$y" -depth 8 txt:- 2>/dev/null | tail -n 1)
      [[ $rgb =~ \(([0-9]+),([0-9]+),([0-9]+) ]] || return 1
      for c in 1 2 3; do
        local d=$((BASH_REMATCH[c] - want[c - 1]))
        [ "${d#-}" -le 40 ] || return 1
      done
    done
  done
}
shown=""
for _ in $(seq 150); do
  kill -0 "$show_pid" 2>/dev/null || fail "the show ended by itself"
  filled HEADLESS-1 "230 20 20" && filled HEADLESS-2 "20 20 230" && { shown=1; break; }
  sleep 0.2
done
[ -n "$shown" ] || fail "the one tile does not lie over both outputs, red on the left, blue on the right"
echo "the one tile lies over both outputs"

# Each output holds one full-screen window, and both are the show's.
windows=$(swaymsg -t get_tree | jq -r '
  [.nodes[] | select(.type == "output") | .name as $o
   | (.. | objects | select(has("pid") and .pid != null and (.type == "con" or .type == "floating_con")))
   | "\($o) \(.pid) \(.fullscreen_mode)"] | sort | join("; ")')
[ "$windows" = "HEADLESS-1 $show_pid 1; HEADLESS-2 $show_pid 1" ] ||
  fail "the outputs' windows are not one full-screen window of the show on each: $windows"
echo "each output has a full-screen window of the show's one process"

sleep 0.7 # past the half second in which input is ignored
case $input in
  # The headless seat has no keyboard until wtype's virtual one comes: the show binds it and
  # gets the focus before the key.
  key) wtype -s 800 -k space ;;
  click) python3 "$here/wayland_click.py" 960 240 1280 480 || fail "no click" ;;
  *) fail "no such input: $input" ;;
esac
for _ in $(seq 50); do
  kill -0 "$show_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$show_pid" 2>/dev/null && fail "the $input did not end the show"
wait "$show_pid"
code=$?
show_pid=""
[ "$code" -eq 0 ] || fail "the show ended with code $code"
echo "the $input ended the show"
