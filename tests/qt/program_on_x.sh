#!/usr/bin/env bash
# The real program on a virtual X display of its own: an unknown switch shows its message box,
# SIGTERM ends a running settings dialog with exit code 0, the preview lives in its host window
# and ends with it, and a second full-screen start ends at once.
set -euo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
host_pid=""
first_pid=""
cleanup() {
  for pid in $app_pid $host_pid $first_pid; do kill "$pid" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A display of our own.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XSCREENSAVER_WINDOW

# Waits up to 10 s for a window with exactly this title; prints its id.
window_named() {
  for _ in $(seq 200); do
    if id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}
# Waits up to 10 s for the program to end; gives its exit code.
ended() {
  for _ in $(seq 200); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      set +e; wait "$app_pid"; local code=$?; set -e
      app_pid=""; return "$code"
    fi
    sleep 0.05
  done
  fail "the program did not end"
}

# 1. An unknown switch: the message box, titled with the program's title; OK ends the program.
"$program" /x &
app_pid=$!
box=$(window_named "Orvak Screen Saver") || fail "no message box"
for _ in $(seq 200); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ] && break; sleep 0.05; done
xdotool key Return
ended || fail "exit code $? after the message box"
echo "ok: unknown switch shows its message and ends"

# 2. The settings dialog ends on SIGTERM with exit code 0.
"$program" /c &
app_pid=$!
window_named "Orvak Screen Saver Options" >/dev/null || fail "no settings dialog"
kill -TERM "$app_pid"
ended || fail "exit code $? after SIGTERM"
echo "ok: SIGTERM ends the program"

# 3. The preview lives inside its host window at the host's size and ends when the host goes.
#    The host is the message box of a second instance.
"$program" /x &
host_pid=$!
host=$(window_named "Orvak Screen Saver") || fail "no host window"
"$program" /p "$host" &
app_pid=$!
embedded=""
for _ in $(seq 200); do
  embedded=$(xwininfo -id "$host" -children | grep '"Preview Screen Saver"' || true)
  [ -n "$embedded" ] && break
  sleep 0.05
done
[ -n "$embedded" ] || fail "the preview is not a child of its host"
host_size=$(xwininfo -id "$host" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
echo "$embedded" | grep -q " ${host_size}+0+0 " || fail "preview not at the host's size ($host_size): $embedded"
# The host grows: the preview follows within a moment.
xdotool windowsize "$host" 400 300
followed=""
for _ in $(seq 200); do
  followed=$(xwininfo -id "$host" -children | grep '"Preview Screen Saver"' | grep ' 400x300+0+0 ' || true)
  [ -n "$followed" ] && break
  sleep 0.05
done
[ -n "$followed" ] || fail "the preview did not follow its host to 400x300"
kill -TERM "$host_pid"
wait "$host_pid" || true
ended || fail "exit code $? after the host went"
echo "ok: the preview follows its host"

# 4. A second full-screen start while a show runs ends at once, without a window of its own.
"$program" /s &
app_pid=$!
window_named "Running Screen Saver" >/dev/null || fail "no show window"
geometry=$(xwininfo -id "$(window_named "Running Screen Saver")" | awk '/-geometry/{print $2}')
[ "$geometry" = "1024x768+0+0" ] || fail "the show covers $geometry"
first_pid=$app_pid
"$program" /s &
app_pid=$!
ended || fail "exit code $? of the second start"
[ "$(xdotool search --name '^Running Screen Saver$' | wc -l)" = 1 ] || fail "two show windows"
app_pid=$first_pid
kill -TERM "$app_pid"
ended || fail "exit code $? of the show after SIGTERM"
echo "ok: one full-screen show at a time"
echo "4 passed, 0 failed"
