#!/usr/bin/env bash
# The MATE screen saver lists the program's theme entry and runs it: the saver on an Xvfb of its
# own, on a D-Bus session bus of its own, with the entry (as the package installs it) in the
# session's data folder. The saver runs only programs in its known folders of savers, so in a
# mount namespace of the test's own the folder the package installs the program in (the X screen
# saver daemon's, /usr/libexec/xscreensaver) holds the program under test and nothing else. The
# theme is chosen as the saver's preferences choose it (gsettings org.mate.screensaver mode
# single, themes); `mate-screensaver-command --activate` must then bring the program up inside
# the saver's window, its one red picture on the screen, and `--deactivate` must end it.
# Usage: mate_theme.sh PROGRAM THEME_ENTRY
# Exit 77 (skipped) where the MATE saver is not installed or no mount namespace can be made.
set -uo pipefail
program=$1
entry=$2
for tool in mate-screensaver mate-screensaver-command dbus-run-session gsettings Xvfb unshare; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool here"; exit 77; }
done
work=$(mktemp -d)
display_pid=""
finish() {
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null && wait "$display_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
here=$(cd "$(dirname "$0")" && pwd)

started=$(bash "$here/../../../scripts/virtual-display.sh" start --size 640x480) || exit 1
export DISPLAY=${started% *}
display_pid=${started#* }

savers=/usr/libexec/xscreensaver
mkdir -p "$work/bin" "$work/bin/orvak/Pictures" "$work/bin/orvak/Music" \
  "$work/data/applications/screensavers" "$work/.config/orvak-screensaver.scr" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$work/bin/orvak-screensaver"
cp "$entry" "$work/data/applications/screensavers/orvak-screensaver.desktop"
convert -size 64x48 xc:'#ff0000' "$work/bin/orvak/Pictures/red.jpg"
printf '[Settings]\nScreen_Divide=0\nMusic=0\ntime=0\n' >"$work/.config/orvak-screensaver.scr/settings.ini"

# The session: what a MATE session sets, the saver's settings in a key file of its own. The saver
# hands its savers only some of its environment (HOME, not XDG_CONFIG_HOME): the settings lie
# where both lead.
export PATH="/usr/bin:/bin" HOME="$work" XDG_CONFIG_HOME="$work/.config"
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" XDG_CURRENT_DESKTOP=MATE
export GSETTINGS_BACKEND=keyfile GIO_USE_VFS=local SDL_AUDIODRIVER=dummy NO_AT_BRIDGE=1
unset XSCREENSAVER_WINDOW
if ! unshare -m --propagation private true 2>/dev/null || [ ! -d "$savers" ]; then
  echo "SKIP: no mount namespace of our own here, or no $savers"
  exit 77
fi

cat >"$work/session.sh" <<'EOF'
set -u
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver themes "['screensavers-orvak-screensaver']"
gsettings set org.mate.screensaver lock-enabled false
mate-screensaver --no-daemon --debug >"$HOME/saver.log" 2>&1 &
saver=$!
ready=""
for _ in $(seq 100); do
  mate-screensaver-command --query >/dev/null 2>&1 && { ready=1; break; }
  sleep 0.1
done
[ -n "$ready" ] || { echo "FAIL: the MATE saver did not come up"; tail -n 30 "$HOME/saver.log"; kill $saver; exit 1; }
mate-screensaver-command --activate

red() {  # x y: true when the pixel is red
  local rgb
  rgb=$(import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -n 1)
  [[ $rgb =~ \(([0-9]+),([0-9]+),([0-9]+) ]] || return 1
  [ "${BASH_REMATCH[1]}" -gt 200 ] && [ "${BASH_REMATCH[2]}" -lt 60 ] && [ "${BASH_REMATCH[3]}" -lt 60 ]
}
hosted() { xwininfo -root -tree 2>/dev/null | grep -q '"Running Screen Saver"'; }
shown=""
for _ in $(seq 150); do
  hosted && red 320 240 && red 5 5 && { shown=1; break; }
  sleep 0.1
done
code=0
if [ -z "$shown" ]; then
  echo "FAIL: the MATE saver did not run the program's picture show"
  mkdir -p /tmp/orvak-e2e-failures
  import -window root /tmp/orvak-e2e-failures/mate_theme.png 2>/dev/null &&
    echo "screen at the end: /tmp/orvak-e2e-failures/mate_theme.png"
  xwininfo -root -tree | head -n 30
  grep -E "theme|job" "$HOME/saver.log" | tail -n 40
  code=1
else
  echo "the MATE saver runs the theme: the show is in its window"
  # The command is the theme entry's, found by the saver's own list of themes.
  if grep -q "Setting command for job: 'orvak-screensaver --root'" "$HOME/saver.log"; then
    echo "the saver took the command from the theme entry"
  else
    echo "FAIL: the saver did not take its command from the theme entry"
    code=1
  fi
  mate-screensaver-command --deactivate
  gone=""
  for _ in $(seq 100); do
    hosted || { gone=1; break; }
    sleep 0.1
  done
  [ -n "$gone" ] && echo "deactivated, the show has gone" || { echo "FAIL: the show outlived the saver's deactivation"; code=1; }
fi
kill $saver 2>/dev/null
wait $saver 2>/dev/null
exit $code
EOF
# The bus and what it starts keep their output to themselves: a service left behind for a moment
# would otherwise hold the caller's pipes.
unshare -m --propagation private bash -c \
  'mount --bind "$1/bin" "$2" && exec dbus-run-session -- bash "$1/session.sh" >"$1/session.log" 2>&1' \
  -- "$work" "$savers"
code=$?
grep -v -e '^dbus-daemon' -e 'fd limit' "$work/session.log"
exit $code
