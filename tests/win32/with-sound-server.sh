#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose only sink, "nullsink", plays into
# nothing; what is played there can be recorded from "nullsink.monitor". The command finds the
# server through PULSE_SERVER. The server ends with the command.
set -uo pipefail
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
export PULSE_SERVER="unix:$dir/native"
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$pulse" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
  sleep 0.05
done
"$@"
