#!/usr/bin/env bash
# Runs the built program's full-screen show (build/linux/orvak-screensaver /s) on the bundled
# samples. Builds nothing: scripts/run.sh builds first.
#
# With a display ($DISPLAY set and reachable) the show runs there until a key, a click or a
# mouse movement ends it. Without one it runs on a virtual display (Xvfb) for about 15 seconds,
# saves a few screenshots to a folder that it prints, and ends the show.
# Usage: scripts/run-show.sh [seconds]   (the virtual display's run time, default 15)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
program="$root/build/linux/orvak-screensaver"
seconds="${1:-15}"

if [ ! -x "$program" ]; then
  echo "No program at $program: build it first (bash scripts/run.sh)." >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Running the show on $DISPLAY: a key, a click or a mouse movement ends it."
  exec "$program" /s
fi

for tool in Xvfb import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

shots="$(mktemp -d "${TMPDIR:-/tmp}/orvak-show-XXXXXX")"
work="$(mktemp -d)"
xvfb_pid=""
show_pid=""
finish() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null && wait "$show_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# A virtual display of our own on a free display number.
started=$(bash "$root/scripts/virtual-display.sh" start --size 1280x720) || exit 1
export DISPLAY=${started% *}
xvfb_pid=${started#* }
echo "No display here: running the show on a virtual display ($DISPLAY, 1280 x 720) for $seconds s."

# Sound goes nowhere on a machine without a sound device; the show runs on without it.
"$program" /s >"$work/show.log" 2>&1 &
show_pid=$!

shot=0
ended_early=0
start=$SECONDS
while [ $((SECONDS - start)) -lt "$seconds" ]; do
  sleep 3
  if ! kill -0 "$show_pid" 2>/dev/null; then
    echo "The show ended by itself:" >&2
    cat "$work/show.log" >&2
    show_pid=""
    ended_early=1
    break
  fi
  shot=$((shot + 1))
  import -window root "$shots/screen-$(printf '%02d' "$shot").png"
done

if [ -n "$show_pid" ]; then
  kill -TERM "$show_pid" 2>/dev/null || true
  wait "$show_pid" 2>/dev/null || true
  show_pid=""
fi
echo "Screenshots of the show: $shots"
ls "$shots"
exit "$ended_early"
