# The environment every use of the test Wine shares. Sourced, not run, by scripts/wine-run.sh,
# scripts/wine-setup.sh, the Windows build's end-to-end tests and its benchmark.
#
# The prefix is $WINEPREFIX (default ~/.wine-orvak); its Xvfb's display number is kept in
# $WINEPREFIX/orvak-display by scripts/wine-setup.sh.
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-orvak}"
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine's own .NET and HTML engines are left out (nothing here uses them, and a prefix without
# them is made in seconds), and Wine makes no menu entries of the Linux desktop from the Start
# menu of what it runs. A script that needs more names them in ORVAK_WINE_OVERRIDES (a stand-in
# for one of Wine's programs, say: "icacls.exe=n"), which come after these and win over them.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${ORVAK_WINE_OVERRIDES:+;$ORVAK_WINE_OVERRIDES}"
# Wine's services look for a session bus: without one named they would start one for the display
# (dbus-launch), a daemon of its own that outlives them. The test Wine needs none.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}"
# Wine maps Unix file names through the locale's character set: without a UTF-8 locale (none
# set at all, as in a fresh container) it takes a single-byte code page, and names beyond it
# can be neither made nor opened. C.UTF-8 is on every Debian.
case "$(locale charmap 2>/dev/null)" in UTF-8) ;; *) export LC_ALL=C.UTF-8 ;; esac
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64

# Wine's windows go to the display its services were started on.
wine_display() {
    if [ -s "$WINEPREFIX/orvak-display" ]; then
        DISPLAY=":$(cat "$WINEPREFIX/orvak-display")"
        export DISPLAY
    fi
}

# A Unix path as Wine's Z: drive names it.
winpath() {
    local p="Z:$1"
    echo "${p//\//\\}"
}

# Runs a Wine command with every descriptor away from the caller's own output.
wine_quiet() { "$WINE" "$@" </dev/null >/dev/null 2>&1; }
