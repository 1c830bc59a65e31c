#!/usr/bin/env bash
# Runs a command with a sound server that has a sink playing into nothing; what is played there
# can be recorded from "$ORVAK_NULL_SINK.monitor". The command finds the server through
# PULSE_SERVER, and its sound goes to that sink (PULSE_SINK).
#
# With PulseAudio installed: a private server whose only sink is "nullsink", ended with the
# command. Where PipeWire serves sound instead (its PulseAudio server, pipewire-pulse, and no
# pulseaudio installed beside it), a null sink of our own on the user's running server, taken
# away again when the command ends.
set -uo pipefail

with_private_pulseaudio() {
  dir=$(mktemp -d /tmp/orvak-pulse.XXXXXX)
  XDG_RUNTIME_DIR="$dir" HOME="$dir" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --disable-shm=yes --log-target=stderr \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    -L "module-null-sink sink_name=nullsink" \
    </dev/null >"$dir/log" 2>&1 &
  pulse=$!
  stop_server() {
    kill "$pulse" 2>/dev/null
    wait "$pulse" 2>/dev/null
    rm -rf "$dir"
  }
  trap stop_server EXIT
  export PULSE_SERVER="unix:$dir/native" ORVAK_NULL_SINK=nullsink PULSE_SINK=nullsink
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$pulse" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
    sleep 0.05
  done
}

with_pipewire_sink() {
  local info server
  info=$(pactl info 2>/dev/null) || { echo "no sound server answers" >&2; exit 1; }
  server=$(sed -n 's/^Server String: //p' <<<"$info")
  case "$server" in /*) server="unix:$server" ;; esac
  export ORVAK_NULL_SINK="orvak-test-$$" PULSE_SERVER="$server"
  export PULSE_SINK=$ORVAK_NULL_SINK
  module=$(pactl load-module module-null-sink "sink_name=$ORVAK_NULL_SINK") || exit 1
  trap 'pactl unload-module "$module" 2>/dev/null' EXIT
}

if command -v pulseaudio >/dev/null; then with_private_pulseaudio; else with_pipewire_sink; fi
"$@"
