#!/usr/bin/env bash
# The real program on a virtual X display of its own: an unknown switch shows its message box,
# and SIGTERM ends a running settings dialog at once with exit code 0.
set -euo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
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
echo "2 passed, 0 failed"
