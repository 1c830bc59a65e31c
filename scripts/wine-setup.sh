#!/usr/bin/env bash
# Prepares 64-bit Wine for the Windows build's tests, and takes it down again.
#
#   scripts/wine-setup.sh [start]   make the prefix, start an Xvfb and a persistent wineserver
#   scripts/wine-setup.sh ensure    the same, quietly, and only what is not running (the
#                                   emulator wrapper scripts/wine-run.sh calls this every time)
#   scripts/wine-setup.sh stop      end the Xvfb and the wineserver that this script started,
#                                   with every Wine process of the prefix
#   scripts/wine-setup.sh status    print what runs
#
# Safe to run again: what already runs is kept. State lives in the prefix:
#   $WINEPREFIX/orvak-display        the X display number of the Xvfb (":N" without the colon)
#   $WINEPREFIX/orvak-xvfb.pid       the Xvfb's pid
#   $WINEPREFIX/orvak-wineserver.pid the persistent wineserver's pid
#
# Why each step: without a window manager every top-level window destroy waits 2 s unless the
# X11 driver is told not to manage windows (Managed=N); the Wine services (services.exe,
# explorer.exe...) start with the first program and inherit its file descriptors, so a
# persistent server and one warm-up command with every descriptor on /dev/null keep them off
# ctest's pipes (otherwise each test waits for the pipe to close, or ctest hangs).
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

display_file="$WINEPREFIX/orvak-display"
xvfb_pid_file="$WINEPREFIX/orvak-xvfb.pid"
server_pid_file="$WINEPREFIX/orvak-wineserver.pid"
# One lock per prefix, so that setting up one prefix never waits for another. Outside the prefix,
# which is made and removed under it.
lock_file="${TMPDIR:-/tmp}/orvak-wine-setup.$(id -u).$(printf '%s' "$WINEPREFIX" | md5sum | cut -c1-16).lock"

quiet=0
say() { [ "$quiet" -eq 1 ] || echo "wine-setup: $*" >&2; }

# true when the pid file names a live process whose program is $2
alive() {
    local pid
    [ -s "$1" ] || return 1
    pid=$(cat "$1")
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ]
}

start_xvfb() {
    local started display pid
    if ! started=$(bash "$(dirname "$0")/virtual-display.sh" start --size 1280x1024 9>&-); then
        echo "wine-setup: Xvfb did not start" >&2
        exit 1
    fi
    display=${started% *}
    pid=${started#* }
    echo "$pid" >"$xvfb_pid_file"
    echo "${display#:}" >"$display_file"
    say "Xvfb on $display (pid $pid)"
}

# Ends the prefix's wineserver and every Wine process of the prefix with it (its services, which
# a plain end of the server would leave running on their own).
stop_server() {
    if alive "$server_pid_file" wineserver64 || alive "$server_pid_file" wineserver; then
        local pid
        pid=$(cat "$server_pid_file")
        "$WINESERVER" -k </dev/null >/dev/null 2>&1 9>&- || kill "$pid" 2>/dev/null || true
        while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
        say "wineserver ended with the prefix's processes (pid $pid)"
    else
        # A server that a program started on its own, with what it runs.
        "$WINESERVER" -k </dev/null >/dev/null 2>&1 9>&- || true
    fi
    rm -f "$server_pid_file"
}

start_server() {
    # A server that an earlier program started on its own (not persistent) must end first:
    # only one runs per prefix.
    "$WINESERVER" -w </dev/null >/dev/null 2>&1 9>&- || true
    setsid "$WINESERVER" -f -p </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$server_pid_file"
    say "persistent wineserver (pid $!)"
}

server_alive() { alive "$server_pid_file" wineserver64 || alive "$server_pid_file" wineserver; }

setup() {
    mkdir -p "$WINEPREFIX"
    local display_changed=0
    if ! alive "$xvfb_pid_file" Xvfb; then
        start_xvfb
        display_changed=1
    fi
    DISPLAY=":$(cat "$display_file")"
    export DISPLAY

    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        say "making the prefix $WINEPREFIX"
        stop_server
        "$WINE" wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
        "$WINESERVER" -w </dev/null >/dev/null 2>&1 9>&- || true
        display_changed=1
    fi

    # The services remember the display they started on: a new display needs a new server.
    if [ "$display_changed" -eq 1 ]; then stop_server; fi
    if ! server_alive; then
        start_server
        # The warm-up: starts the services with every descriptor on /dev/null.
        "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
            </dev/null >/dev/null 2>&1 9>&-
    fi
}

stop() {
    stop_server
    if alive "$xvfb_pid_file" Xvfb; then
        local pid
        pid=$(cat "$xvfb_pid_file")
        kill "$pid" 2>/dev/null || true
        while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
        say "Xvfb ended (pid $pid)"
    fi
    rm -f "$xvfb_pid_file" "$display_file"
}

status() {
    if alive "$xvfb_pid_file" Xvfb; then
        echo "Xvfb :$(cat "$display_file") pid $(cat "$xvfb_pid_file")"
    else
        echo "Xvfb not running"
    fi
    if server_alive; then
        echo "wineserver pid $(cat "$server_pid_file")"
    else
        echo "wineserver not running"
    fi
}

command="${1:-start}"
case "$command" in
    start | ensure)
        [ "$command" = ensure ] && quiet=1
        exec 9>"$lock_file"
        flock 9
        setup
        ;;
    stop)
        exec 9>"$lock_file"
        flock 9
        stop
        ;;
    status) status ;;
    *)
        echo "usage: $0 [start|ensure|stop|status]" >&2
        exit 2
        ;;
esac
