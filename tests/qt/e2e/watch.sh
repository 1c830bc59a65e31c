#!/usr/bin/env bash
# The watcher (orvak-screensaver --watch) on a real session of one desktop, started here
# headless with a session bus of its own:
#
#   watch.sh DESKTOP[/CASE] PROGRAM FAKE_SESSION_MANAGER KWIN_FAKE_KEY MUTTER_FAKE_KEY
#            HOLD_INHIBITOR
#
#   x11     an Xvfb (the X screen saver extension)
#   kwin    KWin's virtual backend with two outputs (ext-idle-notify-v1)
#   sway    sway run headless with two outputs, without X (org_kde_kwin_idle)
#   mutter  mutter headless with two monitors (org.gnome.Mutter.IdleMonitor on the bus)
#
# Without a case, on each: while a player holds an idle inhibitor of the session manager (a
# stand-in on the bus) the show does not start however long the session rests; once it lets go
# the show starts; a key ends it and the watcher keeps watching, so the next rest brings it
# back; and SIGTERM ends the watcher with its show. On KWin also a film's inhibitor of
# org.freedesktop.ScreenSaver (which KWin's locker hands to KDE's policy agent, a stand-in here)
# and then the locked screen keep the show away; on X also --enable-watch and --disable-watch.
# The wait is 2 s (ORVAK_WATCH_SECONDS).
#
# The cases, with a chosen wait of 10 minutes that only the desktop's own delay can shorten:
#   x11/delay     GNOME's blank delay read through GSettings (its keyfile backend) in a GNOME
#                 session on X; the X server's own screen saver timeout, whose blank ends the
#                 show; the X server gone ends the watcher at once
#   mutter/delay  GNOME's delay through GSettings on mutter; mutter gone ends the watcher
#   kwin/delay    Plasma's lock delay from kscreenlockerrc, its screen-off from PowerDevil's
#                 profiles; KWin's own locker ends the running show; KWin gone ends the watcher
#   x11/hang      a stopped show is ended and one started again, so is a killed one, four
#                 deaths in a row and it waits for input; SIGHUP ends the show as SIGTERM does,
#                 and the watcher with its show
#   sway/noplugin without Qt's Wayland platform plugin (hidden in a mount namespace of the
#                 test's), the show says so in one line and ends with 1; the watcher gives up
#                 after four such shows
# Exit 77 (skipped) when the desktop (or for sway/noplugin, unshare) is not there.
set -uo pipefail
desktop=${1%%/*} program=$2 fake_manager=$3 fake_key=$4 mutter_key=$5 hold_inhibitor=$6
case=${1#"$desktop"}
case=${case#/}
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../../scripts" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/orvak-watch-$desktop${case:+-$case}-XXXXXX")
chmod 755 "$work"
started=()
cleanup() {
    local pid
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        pid=${started[i]}
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
skip() {
    echo "SKIPPED: $*"
    exit 77
}
# until SECONDS_LIMIT COMMAND...: runs COMMAND every 0.1 s until it succeeds; 1 when it never did.
until_true() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    while ! "$@"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.1
    done
}
show_pid() { pgrep -P "$watcher" -f -- ' /s$'; }
showing() { show_pid >/dev/null; }
not_showing() { ! showing; }
alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! alive "$1"; }
dump_logs() {
    for f in "$work"/*.log; do
        [ -f "$f" ] || continue
        echo "--- $(basename "$f")"
        tail -n 40 "$f"
    done
}

mkdir -p "$work/run" "$work/config/orvak-screensaver.scr" "$work/home" "$work/data"
chmod 700 "$work/run"
printf '[Settings]\nScreen_Divide=1\nMusic=0\nTime=0\n' >"$work/config/orvak-screensaver.scr/settings.ini"
# The program with its sample folder beside it, as in the build folder.
prog_dir=$(dirname "$program")

# The session bus, and on it the stand-in for the session manager's inhibitors.
dbus-daemon --session --address="unix:path=$work/bus" --nofork --nopidfile >"$work/bus.log" 2>&1 &
started+=($!)
until_true 5 test -S "$work/bus" || { dump_logs; echo "no session bus"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
"$fake_manager" >"$work/manager.log" 2>&1 &
started+=($!)
manager_up() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.gnome.SessionManager 2>/dev/null | grep -q true; }
until_true 5 manager_up || { dump_logs; echo "no session manager stand-in"; exit 1; }
agent_inhibits() {
    gdbus call --session --dest org.kde.Solid.PowerManagement.PolicyAgent \
        --object-path /org/kde/Solid/PowerManagement/PolicyAgent \
        --method org.kde.Solid.PowerManagement.PolicyAgent.HasInhibition 4 | grep -q true
}
manager() {
    gdbus call --session --dest org.gnome.SessionManager --object-path /org/gnome/SessionManager \
        --method "org.gnome.SessionManager.$1" "${@:2}"
}

session_env=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" SDL_AUDIODRIVER=dummy)
press_key=()
expect_source=""
case $desktop in
x11)
    read -r display server < <(bash "$scripts/virtual-display.sh" start --size 1024x768) ||
        { echo "no Xvfb"; exit 1; }
    started+=("$server")
    compositor=$server
    session_env+=(DISPLAY="$display")
    press_key=(env DISPLAY="$display" xdotool key space)
    expect_source=MIT-SCREEN-SAVER
    ;;
kwin)
    [ -x /usr/bin/kwin_wayland ] || skip "kwin-wayland is not installed"
    # A plain copy: the installed binary carries a file capability a container may not grant.
    cp /usr/bin/kwin_wayland "$work/kwin_wayland"
    mkdir -p "$work/data/applications"
    # KWin grants its fake input only to a program a desktop file names with the interface.
    printf '[Desktop Entry]\nType=Application\nName=fake key\nExec=%s\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
        "$fake_key" >"$work/data/applications/orvak-fake-key.desktop"
    printf '[Daemon]\nAutolock=false\nLockOnResume=false\n' >"$work/config/kscreenlockerrc"
    env -i "${session_env[@]}" QT_QPA_PLATFORM=offscreen \
        "$work/kwin_wayland" --virtual --width 800 --height 600 --output-count 2 \
        --socket orvak-kwin >"$work/kwin.log" 2>&1 &
    compositor=$!
    started+=($!)
    until_true 15 test -S "$work/run/orvak-kwin" || { dump_logs; echo "KWin did not start"; exit 1; }
    session_env+=(WAYLAND_DISPLAY=orvak-kwin QT_QPA_PLATFORM=wayland)
    press_key=(env -i "${session_env[@]}" "$fake_key")
    expect_source=ext-idle-notify-v1
    ;;
sway)
    command -v sway >/dev/null || skip "sway is not installed"
    command -v wtype >/dev/null || skip "wtype is not installed"
    # sway refuses to run as root: it runs as nobody, in a runtime folder of nobody's.
    mkdir -p "$work/sway-run"
    chown 65534:65534 "$work/sway-run"
    chmod 700 "$work/sway-run"
    printf 'xwayland disable\n' >"$work/sway.conf"
    env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$work/sway-run" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2 \
        setpriv --reuid=65534 --regid=65534 --clear-groups sway -c "$work/sway.conf" \
        >"$work/sway.log" 2>&1 &
    compositor=$!
    started+=($!)
    sway_socket() { ls "$work/sway-run"/wayland-[0-9] 2>/dev/null | head -n 1; }
    sway_up() { test -n "$(sway_socket)"; }
    until_true 15 sway_up || { dump_logs; echo "sway did not start"; exit 1; }
    # No QT_QPA_PLATFORM: without X the program chooses Wayland by itself.
    session_env+=(WAYLAND_DISPLAY="$(sway_socket)")
    # wtype's virtual keyboard joins the seat with its first key, which reaches nobody before
    # the show has bound the new keyboard: the key goes again a second later.
    press_key=(env -i "${session_env[@]}" wtype -k space -s 1000 -k space)
    expect_source=org_kde_kwin_idle
    ;;
mutter)
    command -v mutter >/dev/null || skip "mutter is not installed"
    env -i "${session_env[@]}" mutter --headless --wayland --no-x11 --wayland-display=orvak-mutter \
        --virtual-monitor 800x600 --virtual-monitor 800x600 >"$work/mutter.log" 2>&1 &
    compositor=$!
    started+=($!)
    until_true 15 test -S "$work/run/orvak-mutter" || { dump_logs; echo "mutter did not start"; exit 1; }
    session_env+=(WAYLAND_DISPLAY=orvak-mutter)
    press_key=(env -i "${session_env[@]}" "$mutter_key")
    expect_source=org.gnome.Mutter.IdleMonitor
    ;;
*)
    echo "unknown desktop $desktop"
    exit 2
    ;;
esac

# watch LOG [VARIABLE=VALUE...]: starts a watcher in the session, with the variables, its output
# in LOG; its pid in $watcher.
watch() {
    local log=$1
    shift
    env -i "${session_env[@]}" "$@" "$program" --watch >"$log" 2>&1 &
    watcher=$!
    started+=("$watcher")
}
said() { grep -qF -- "$1" "$2"; }
# The watcher's last line, once its show has ended and it has acted on that.
last_line_is() { [ "$(tail -n 1 "$2")" = "$1" ]; }

main_flow() {
    # A film plays: the player holds an idle inhibitor.
    # gdbus answers "(uint32 7,)".
    cookie=$(manager Inhibit orvak-test "uint32 0" "a film" "uint32 8" | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p')
    [ -n "$cookie" ] || { dump_logs; echo "the stand-in gave no cookie"; exit 1; }

    env -i "${session_env[@]}" ORVAK_WATCH_SECONDS=2 "$program" --watch >"$work/watch.log" 2>&1 &
    watcher=$!
    started+=("$watcher")
    until_true 10 grep -q "watching" "$work/watch.log" || fail "the watcher did not start"
    grep -q "watching $expect_source" "$work/watch.log" || fail "the watcher does not watch $expect_source"

    # Well past the wait, still no show while inhibited.
    until_true 6 grep -q "not now: the session is inhibited" "$work/watch.log" ||
        fail "the watcher did not notice the inhibitor"
    sleep 1
    not_showing || fail "the show started while the session was inhibited"

    # The film ends: the show starts (the watcher tries again while the session rests).
    manager Uninhibit "uint32 $cookie" >/dev/null
    until_true 10 showing || fail "the show did not start once the inhibitor had gone"
    first=$(show_pid)
    if [ "$desktop" = x11 ] && [ -n "$first" ]; then
        shows_window() { env DISPLAY="$display" xdotool search --onlyvisible --pid "$first" >/dev/null 2>&1; }
        until_true 10 shows_window || fail "the show has no window on the screen"
    fi
    sleep 1

    # A key ends it; the watcher watches on, and the next rest brings the show back.
    "${press_key[@]}" >>"$work/key.log" 2>&1 || fail "the key could not be pressed"
    [ -n "$first" ] && { until_true 8 gone "$first" || fail "a key did not end the show"; }
    alive "$watcher" || fail "the watcher ended with the show"
    until_true 12 showing || fail "the show did not come back after the next rest"
    second=$(show_pid)
    [ -n "$second" ] && [ "$second" != "$first" ] || fail "no second show"

    if [ "$desktop" = kwin ]; then
        # A browser plays a film: its inhibitor goes to KWin's org.freedesktop.ScreenSaver. The
        # show that runs goes at a key, and the next does not come while the film plays. (The show
        # takes a moment to open its windows, which a key before that does not reach.)
        env -i "${session_env[@]}" "$hold_inhibitor" >"$work/inhibitor.log" 2>&1 &
        film=$!
        started+=("$film")
        until_true 5 agent_inhibits || fail "KWin did not hand the inhibitor to the policy agent"
        sleep 1
        "${press_key[@]}" >>"$work/key.log" 2>&1 || fail "the key could not be pressed"
        [ -n "$second" ] && { until_true 8 gone "$second" || fail "a key did not end the show"; }
        until_true 8 grep -q "not now: the session is inhibited (org.kde" "$work/watch.log" ||
            fail "the watcher did not notice the film's inhibitor"
        sleep 1
        not_showing || fail "the show started while a film inhibited the screen saver"
        # The film ends (the player quits): the show comes.
        kill "$film"
        until_true 10 showing || fail "the show did not start once the film had ended"
        third=$(show_pid)
        # KWin's own locker: once the screen is locked the watcher keeps still however long the
        # session rests.
        sleep 1
        "${press_key[@]}" >>"$work/key.log" 2>&1 || fail "the key could not be pressed"
        [ -n "$third" ] && { until_true 8 gone "$third" || fail "a key did not end the show"; }
        gdbus call --session --dest org.freedesktop.ScreenSaver --object-path /org/freedesktop/ScreenSaver \
            --method org.freedesktop.ScreenSaver.Lock >/dev/null || fail "KWin did not lock the screen"
        until_true 8 grep -q "not now: the screen is locked" "$work/watch.log" ||
            fail "the watcher did not notice the locked screen"
        sleep 1
        not_showing || fail "the show started on the locked screen"
    fi

    # SIGTERM ends the watcher and its show.
    kill -TERM "$watcher"
    until_true 8 gone "$watcher" || fail "the watcher did not end on SIGTERM"
    [ -n "$second" ] && { until_true 5 gone "$second" || fail "the show outlived the watcher"; }

    if [ "$desktop" = x11 ]; then
        # --enable-watch: the autostart entry, the wait in the settings, a watcher running now;
        # --disable-watch takes all three back but the settings.
        entry="$work/config/autostart/orvak-screensaver-watch.desktop"
        env -i "${session_env[@]}" "$program" --enable-watch 3 >"$work/enable.log" 2>&1 ||
            fail "--enable-watch failed"
        grep -qxF "Exec=$program --watch" "$entry" || fail "the autostart entry does not start the watcher"
        grep -q '^Minutes=3$' "$work/config/orvak-screensaver.scr/settings.ini" ||
            fail "the wait is not in the settings"
        grep -q '^Screen_Divide=1$' "$work/config/orvak-screensaver.scr/settings.ini" ||
            fail "the program's own settings were lost"
        running=$(head -n 1 "$work/run/orvak-screensaver-watch.lock" 2>/dev/null)
        grep -q "^The watcher runs now (process $running): the show after 3 minutes of rest" "$work/enable.log" ||
            fail "--enable-watch does not say the wait in effect"
        [ -n "$running" ] && tr '\0' ' ' <"/proc/$running/cmdline" | grep -q -- "--watch" ||
            fail "no watcher runs after --enable-watch"
        env -i "${session_env[@]}" "$program" --disable-watch >"$work/disable.log" 2>&1 ||
            fail "--disable-watch failed"
        [ ! -e "$entry" ] || fail "the autostart entry is still there"
        [ -n "$running" ] && { until_true 5 gone "$running" || fail "the watcher still runs"; }

        # The menu entry's: the same, and what it did in a window, which OK closes.
        env -i "${session_env[@]}" "$program" --enable-watch-window >"$work/window.log" 2>&1 &
        box=$!
        started+=("$box")
        box_window() { env DISPLAY="$display" xdotool search --name '^Orvak Screen Saver$' 2>/dev/null | head -n 1; }
        box_up() { [ -n "$(box_window)" ]; }
        until_true 15 box_up || fail "the menu entry's window did not come"
        running=$(head -n 1 "$work/run/orvak-screensaver-watch.lock" 2>/dev/null)
        grep -q "^The watcher runs now (process $running): the show after 3 minutes of rest" "$work/window.log" ||
            fail "the menu entry does not say the wait in effect"
        env DISPLAY="$display" xdotool windowfocus --sync "$(box_window)" key Return >>"$work/key.log" 2>&1
        until_true 8 gone "$box" || fail "OK did not close the menu entry's window"
        wait "$box" || fail "the menu entry's window ended with $?"
        env -i "${session_env[@]}" "$program" --disable-watch >>"$work/disable.log" 2>&1 ||
            fail "--disable-watch failed"
        [ -n "$running" ] && { until_true 5 gone "$running" || fail "the watcher still runs"; }
    fi

}

# GNOME's blank delay of 5 s, through GSettings with its keyfile backend in the session's
# configuration, as a GNOME session's own settings would have it.
gnome_delay() {
    command -v gsettings >/dev/null || skip "gsettings (libglib2.0-bin) is not installed"
    gsettings list-schemas 2>/dev/null | grep -qx org.gnome.desktop.session ||
        skip "GNOME's schemas (gsettings-desktop-schemas) are not installed"
    env GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME="$work/config" \
        gsettings set org.gnome.desktop.session idle-delay 'uint32 5' ||
        fail "gsettings could not set the delay"
}

# The watcher's first line, the show that comes well before the chosen 10 minutes, and the
# watcher's end with its show.
shows_before_the_delay() {  # LOG FIRST-LINE
    until_true 10 said "$2" "$1" || fail "the watcher did not say: $2"
    until_true 10 showing || fail "no show before the desktop's delay"
}
stop_watcher() {
    kill -TERM "$watcher"
    until_true 8 gone "$watcher" || fail "the watcher did not end on SIGTERM"
}
# The display server or compositor goes: the watcher, resting for ten minutes, ends at once.
session_goes() {
    kill "$compositor"
    until_true 8 gone "$watcher" || fail "the watcher outlived its session"
    grep -q "the session has gone" "$1" || fail "the watcher did not say the session has gone"
}

case "$desktop/$case" in
*/)
    main_flow
    ;;
x11/delay)
    gnome_delay
    watch "$work/gnome.log" ORVAK_WATCH_SECONDS=600 XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile
    shows_before_the_delay "$work/gnome.log" "watching MIT-SCREEN-SAVER; the show after 2 s of rest, not 10 minutes: GNOME blanks and locks the screen after 5 s of rest; for a longer show raise \"Screen Blank\" in Settings, Power"
    stop_watcher
    # The X server's own screen saver after 6 s: the show comes before it, and its blank ends
    # the show; the next comes after input, at the next rest. (The key first: the rest so far
    # would have the server blank at once.)
    "${press_key[@]}" >>"$work/key.log" 2>&1 || fail "the key could not be pressed"
    env DISPLAY="$display" xset s 6 || fail "xset could not set the X server's timeout"
    watch "$work/x.log" ORVAK_WATCH_SECONDS=600
    shows_before_the_delay "$work/x.log" "the show after 2 s of rest, not 10 minutes: the X server blanks the screen after 6 s of rest"
    first=$(show_pid)
    until_true 15 said "the display server blanks the screen: the show ends" "$work/x.log" ||
        fail "the X server's blank did not end the show"
    [ -n "$first" ] && { until_true 8 gone "$first" || fail "the show outlived the blank"; }
    "${press_key[@]}" >>"$work/key.log" 2>&1 || fail "the key could not be pressed"
    until_true 10 showing || fail "no show at the next rest after the blank"
    stop_watcher
    env DISPLAY="$display" xset s off
    watch "$work/gone.log" ORVAK_WATCH_SECONDS=600
    until_true 10 said "watching" "$work/gone.log" || fail "the watcher did not start"
    session_goes "$work/gone.log"
    ;;
mutter/delay)
    gnome_delay
    # No XDG_CURRENT_DESKTOP: the watcher knows GNOME by mutter's idle monitor on the bus.
    watch "$work/gnome.log" ORVAK_WATCH_SECONDS=600 GSETTINGS_BACKEND=keyfile
    shows_before_the_delay "$work/gnome.log" "watching org.gnome.Mutter.IdleMonitor; the show after 2 s of rest, not 10 minutes: GNOME blanks and locks the screen after 5 s of rest"
    session_goes "$work/gnome.log"
    ;;
kwin/delay)
    # Plasma locks after its Timeout of a minute: the watcher says the show comes at 24 s. It
    # reads the desktop's settings from a folder of its own, which KWin (that keeps its lock
    # off) does not.
    plasma="$work/plasma-config"
    mkdir -p "$plasma"
    printf '[Daemon]\nAutolock=true\nTimeout=1\n' >"$plasma/kscreenlockerrc"
    watch "$work/lock.log" ORVAK_WATCH_SECONDS=600 XDG_CONFIG_HOME="$plasma"
    until_true 10 said "watching ext-idle-notify-v1; the show after 24 s of rest, not 10 minutes: KDE Plasma locks the screen after 1 minute of rest; for a longer show raise \"Lock screen automatically\" in System Settings, Screen Locking" "$work/lock.log" ||
        fail "the watcher did not say Plasma's lock delay"
    stop_watcher
    # PowerDevil turns the screen off after 5 s: the show comes at 2 s, and KWin's locker,
    # locking the screen, ends it.
    printf '[Daemon]\nAutolock=false\n' >"$plasma/kscreenlockerrc"
    printf '[AC][DPMSControl]\nidleTime=5\nlockBeforeTurnOff=0\n' >"$plasma/powermanagementprofilesrc"
    watch "$work/off.log" ORVAK_WATCH_SECONDS=600 XDG_CONFIG_HOME="$plasma"
    shows_before_the_delay "$work/off.log" "the show after 2 s of rest, not 10 minutes: KDE Plasma turns the screen off after 5 s of rest"
    first=$(show_pid)
    gdbus call --session --dest org.freedesktop.ScreenSaver --object-path /org/freedesktop/ScreenSaver \
        --method org.freedesktop.ScreenSaver.Lock >/dev/null || fail "KWin did not lock the screen"
    [ -n "$first" ] && { until_true 8 gone "$first" || fail "the show outlived the lock"; }
    said "org.freedesktop.ScreenSaver: the screen locks: the show ends" "$work/off.log" ||
        fail "the watcher did not say the lock ended the show"
    session_goes "$work/off.log"
    ;;
x11/hang)
    watch "$work/hang.log" ORVAK_WATCH_SECONDS=2
    until_true 10 showing || fail "no show"
    first=$(show_pid)
    shows_window() { env DISPLAY="$display" xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1; }
    until_true 10 shows_window "$first" || fail "the show has no window on the screen"
    # Stopped, it answers the watcher no more: the watcher ends it, and as the session still
    # rests, starts another.
    kill -STOP "$first"
    until_true 25 gone "$first" || fail "the stopped show was left on the screen"
    said "the show ended (it stopped answering: its process is stopped)" "$work/hang.log" ||
        fail "the watcher did not say why it ended the show"
    # Killed, three times more: started again twice... and the fourth death in a row is the
    # last; the watcher says why and waits for input.
    for death in 2 3 4; do
        until_true 10 showing || fail "no show after death $((death - 1))"
        killed=$(show_pid)
        kill -KILL "$killed"
        until_true 8 gone "$killed" || fail "the show outlived SIGKILL"
    done
    until_true 8 said "the show died 4 times in a row (the last time: it was killed or crashed); no new show until the session has had input" "$work/hang.log" ||
        fail "the watcher did not give up after four deaths in a row"
    not_showing || fail "a fifth show started"
    [ "$(grep -c 'the show starts again' "$work/hang.log")" -eq 3 ] ||
        fail "not three shows started again"
    # Input: the next rest brings the show. SIGHUP ends it as SIGTERM does, with 0, and the
    # watcher starts none until input again.
    "${press_key[@]}" >>"$work/key.log" 2>&1 || fail "the key could not be pressed"
    until_true 10 showing || fail "no show at the next rest after input"
    hung_up=$(show_pid)
    until_true 10 shows_window "$hung_up" || fail "the show has no window on the screen"
    kill -HUP "$hung_up"
    until_true 8 gone "$hung_up" || fail "the show did not end on SIGHUP"
    until_true 5 last_line_is "orvak-screensaver --watch: the show ended (exit code 0)" "$work/hang.log" ||
        fail "the show did not end on SIGHUP as on SIGTERM"
    # SIGHUP, the end of the session, ends the watcher and its show.
    "${press_key[@]}" >>"$work/key.log" 2>&1 || fail "the key could not be pressed"
    until_true 10 showing || fail "no show at the next rest"
    last=$(show_pid)
    kill -HUP "$watcher"
    until_true 8 gone "$watcher" || fail "the watcher did not end on SIGHUP"
    [ -n "$last" ] && { until_true 5 gone "$last" || fail "the show outlived the watcher's SIGHUP"; }
    ;;
sway/noplugin)
    command -v unshare >/dev/null || skip "unshare is not installed"
    unshare --mount true 2>/dev/null || skip "no mount namespace here (unshare --mount fails)"
    plugins=$(compgen -G "/usr/lib/*/qt6/plugins/platforms" | head -n 1)
    [ -n "$plugins" ] || skip "no folder of Qt's platform plugins"
    # The folder of Qt's platform plugins without the Wayland ones, in place of Qt's own.
    mkdir -p "$work/platforms"
    for plugin in "$plugins"/*.so; do
        case ${plugin##*/} in libqwayland*) ;; *) cp "$plugin" "$work/platforms/" ;; esac
    done
    without_plugin() {
        unshare --mount --propagation private \
            bash -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' _ "$work/platforms" "$plugins" \
            env -i "${session_env[@]}" "$@"
    }
    for chosen in "" QT_QPA_PLATFORM=wayland; do
        without_plugin $chosen "$program" /s >"$work/show.log" 2>&1
        code=$?
        [ "$code" -eq 1 ] || fail "the show without the plugin ($chosen) ended with $code"
        [ "$(cat "$work/show.log")" = "orvak-screensaver: cannot show a window: Qt's Wayland platform plugin is not installed (Debian's package qt6-wayland)" ] ||
            fail "the show without the plugin ($chosen) did not say so in one line: $(cat "$work/show.log")"
    done
    without_plugin ORVAK_WATCH_SECONDS=2 "$program" --watch >"$work/watch.log" 2>&1 &
    watcher=$!
    started+=("$watcher")
    until_true 20 said "the show died 4 times in a row (the last time: exit code 1)" "$work/watch.log" ||
        fail "the watcher did not give up on a show that cannot start"
    stop_watcher
    ;;
*)
    echo "unknown case $desktop/$case"
    exit 2
    ;;
esac

if [ $failures -gt 0 ]; then
    dump_logs
    exit 1
fi
echo "the watcher on $desktop${case:+ ($case)}: every check passed"
