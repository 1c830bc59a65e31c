#!/usr/bin/env bash
# Starts a virtual X display of its own, for every script and test that needs a screen.
#
#   virtual-display.sh start [--size WxH] [--monitors 2]
#       starts the display in the background and prints one line, "DISPLAY PID" (":5 12345");
#       the caller ends it with `kill PID`. Exit 1 when it cannot start; with --monitors, 77
#       (the tests' "skipped") when this machine has no X server with the dummy video driver.
#   virtual-display.sh run [--size WxH] [--monitors 2] -- COMMAND [ARG...]
#       runs COMMAND with DISPLAY set to a display of its own, ends the display afterwards and
#       exits with COMMAND's code.
#   virtual-display.sh exec [--size WxH] FD
#       becomes the display's server (one monitor), which writes its display number to the open
#       file descriptor FD: for a test program that keeps the server as its own child.
#
# One monitor is an Xvfb (default size 1280x1024, depth 24). Two monitors side by side, each
# half of --size (default 1600x600), need a real X server: Xorg with the dummy video driver, the
# monitors set with xrandr (Xvfb has one monitor only). The server's output goes to a log beside
# it, never to the caller's pipes.
set -uo pipefail

usage() {
    sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

mode=${1:-}
[ "$mode" = start ] || [ "$mode" = run ] || [ "$mode" = exec ] || usage
shift
size=""
monitors=1
while [ $# -gt 0 ]; do
    case "$1" in
        --size) size=$2; shift 2 ;;
        --monitors) monitors=$2; shift 2 ;;
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ "$mode" = start ] || [ $# -gt 0 ] || usage

xvfb_arguments() {
    echo -screen 0 "${size:-1280x1024}x24" -nolisten tcp -noreset
}

if [ "$mode" = exec ]; then
    # shellcheck disable=SC2046
    exec Xvfb -displayfd "$1" $(xvfb_arguments) </dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orvak-display.XXXXXX")
: >"$work/display"

# The display number the server writes to its -displayfd, within 10 s; empty when it died.
wait_for_number() {
    local pid=$1 i number=""
    for ((i = 0; i < 200; i++)); do
        number=$(tr -dc '0-9' 2>/dev/null <"$work/display")
        [ -n "$number" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "$number"
}

start_xvfb() {
    # shellcheck disable=SC2046
    Xvfb -displayfd 3 $(xvfb_arguments) 3>"$work/display" </dev/null >"$work/server.log" 2>&1 &
    server_pid=$!
}

start_two_monitors() {
    command -v Xorg >/dev/null && command -v xrandr >/dev/null || {
        echo "virtual-display: no Xorg or xrandr" >&2
        exit 77
    }
    [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] || {
        echo "virtual-display: no dummy video driver" >&2
        exit 77
    }
    local geometry=${size:-1600x600}
    local width=${geometry%x*} height=${geometry#*x}
    cat >"$work/dummy.conf" <<CONF
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "${width}x${height}" 60.0 ${width} $((width + 8)) $((width + 16)) $((width + 24)) ${height} $((height + 1)) $((height + 2)) $((height + 3))
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "${width}x${height}"
    Virtual ${width} ${height}
  EndSubSection
EndSection
Section "ServerFlags"
  Option "AutoAddDevices" "false"
EndSection
CONF
    Xorg -noreset -nolisten tcp -displayfd 3 -config "$work/dummy.conf" -configdir "$work" \
        -logfile "$work/server.log" 3>"$work/display" </dev/null >/dev/null 2>&1 &
    server_pid=$!
}

server_pid=""
if [ "$monitors" -ge 2 ]; then start_two_monitors; else start_xvfb; fi
number=$(wait_for_number "$server_pid")
if [ -z "$number" ]; then
    echo "virtual-display: the X server did not start" >&2
    cat "$work/server.log" >&2 2>/dev/null
    kill "$server_pid" 2>/dev/null
    rm -rf "$work"
    [ "$monitors" -ge 2 ] && exit 77
    exit 1
fi
display=":$number"

if [ "$monitors" -ge 2 ]; then
    # Two monitors side by side, the primary one on the left.
    geometry=${size:-1600x600}
    width=${geometry%x*} height=${geometry#*x}
    half=$((width / 2))
    DISPLAY=$display xrandr --setmonitor right "${half}/200x${height}/150+${half}+0" none >/dev/null 2>&1
    DISPLAY=$display xrandr --setmonitor left "${half}/200x${height}/150+0+0" DUMMY0 >/dev/null 2>&1
    if [ "$(DISPLAY=$display xrandr --listmonitors | head -n 1)" != "Monitors: 2" ]; then
        echo "virtual-display: xrandr could not set two monitors" >&2
        kill "$server_pid" 2>/dev/null
        rm -rf "$work"
        exit 77
    fi
fi

if [ "$mode" = start ]; then
    # The server has read what it needs; its log lives on until it ends.
    rm -rf "$work"
    echo "$display $server_pid"
    exit 0
fi

DISPLAY=$display "$@"
code=$?
kill "$server_pid" 2>/dev/null
wait "$server_pid" 2>/dev/null
rm -rf "$work"
exit "$code"
