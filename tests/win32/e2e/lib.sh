# Shared by the end-to-end tests of the Windows program under Wine. Sourced, not run.
#
# Each test makes a folder of its own holding a copy of the program file and its media folders
# (orvak/Pictures, orvak/Music), starts the copy on the display of the test Wine
# (scripts/wine-setup.sh) and watches it from outside: screenshots, xdotool input, the helper
# programs' reports, recordings of a PulseAudio null sink. Every wait is bounded: a program that
# never does what is expected fails the test instead of hanging it; how long anything takes is
# not judged, except where a test reads which pace setting reached the show.
#
# From CTest: ORVAK_PROGRAM (the built program file), ORVAK_HELPERS (the folder of the helper
# programs), ORVAK_PASSWORD_CPL (the stand-in password library), ORVAK_SOURCE_DIR, ORVAK_SAMPLES
# (the sample media as copied beside the program), ORVAK_E2E_WORK (where the test folders go; a
# failed test's folder is kept there).
set -euo pipefail

: "${ORVAK_PROGRAM:?}" "${ORVAK_HELPERS:?}" "${ORVAK_SOURCE_DIR:?}" "${ORVAK_E2E_WORK:?}"
. "$ORVAK_SOURCE_DIR/scripts/wine-env.sh"
"$ORVAK_SOURCE_DIR/scripts/wine-setup.sh" ensure
wine_display

PROGRAM_NAME="Orvak Screen Saver.scr"
SETTINGS_KEY='HKCU\Software\VB and VBA Program Settings\Orvak Screen Saver.scr\Settings'
DESKTOP_KEY='HKCU\Control Panel\Desktop'

test_name=$(basename "$0" .sh)${1:+-$1}
work="$ORVAK_E2E_WORK/$test_name"
rm -rf "$work"
mkdir -p "$work"
started_pids=()
registry_touched=()

note() { echo "$*" >&2; }
fail() {
    echo "FAIL: $*" >&2
    echo "(the test's folder is kept: $work)" >&2
    exit 1
}

finish() {
    local rc=$?
    local pid
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    local undo
    for undo in "${registry_touched[@]}"; do
        eval "$WINE reg delete $undo /f" </dev/null >/dev/null 2>&1 || true
    done
    [ "$rc" -eq 0 ] && rm -rf "$work"
    exit "$rc"
}
trap finish EXIT

# settings <Screen_Divide> <Music> <Time>: the stored settings of the program, as the
# settings dialog stores them (texts).
settings() {
    local name value
    for pair in "Screen_Divide=$1" "Music=$2" "Time=$3"; do
        name=${pair%%=*}
        value=${pair#*=}
        wine_quiet reg add "$SETTINGS_KEY" /v "$name" /t REG_SZ /d "$value" /f ||
            fail "reg add $name"
    done
    registry_touched+=("'$SETTINGS_KEY'")
}

# password_flag <text>: the desktop's "ScreenSaveUsePassword" value.
password_flag() {
    wine_quiet reg add "$DESKTOP_KEY" /v ScreenSaveUsePassword /t REG_SZ /d "$1" /f ||
        fail "reg add ScreenSaveUsePassword"
    registry_touched+=("'$DESKTOP_KEY' /v ScreenSaveUsePassword")
}

# A folder holding a copy of the program and empty media folders; prints its path.
show_folder() {
    local folder="$work/show"
    mkdir -p "$folder/orvak/Pictures" "$folder/orvak/Music"
    cp "$ORVAK_PROGRAM" "$folder/$PROGRAM_NAME"
    echo "$folder"
}

# solid_pictures <folder>: one picture per colour, in every format the show reads. The colours
# are told apart by which of red, green and blue are on (see tile_letters).
solid_pictures() {
    local pictures="$1/orvak/Pictures"
    convert -size 96x72 xc:red "$pictures/red.jpg"
    convert -size 96x72 xc:lime "$pictures/green.gif"
    convert -size 96x72 xc:blue -type TrueColor "BMP3:$pictures/blue.bmp"
    convert -size 96x72 xc:yellow "$pictures/yellow.jpeg"
    convert -size 96x72 xc:magenta "$pictures/magenta.JPG"
    convert -size 96x72 xc:cyan "$pictures/cyan.gif"
}

# quiet_music <folder>: a music file beside the pictures, so that no "no music" message lies
# over the tiles; tests that want no sound switch the music off.
quiet_music() { sox -n -r 22050 -c 1 -b 16 "$1/orvak/Music/quiet.wav" trim 0 0.5; }

# start_program <folder> <arguments...>: starts the program copy; its pid is in $program_pid.
start_program() {
    local folder="$1"
    shift
    "$WINE" "$(winpath "$folder/$PROGRAM_NAME")" "$@" </dev/null >>"$work/program.log" 2>&1 &
    program_pid=$!
    started_pids+=("$program_pid")
}

running() { kill -0 "$1" 2>/dev/null; }

# wait_for_end <pid> <seconds>: true when it ends within the wait; its exit code in $end_code.
wait_for_end() {
    local pid="$1" i
    for ((i = 0; i < $2 * 20; i++)); do
        if ! running "$pid"; then
            end_code=0
            wait "$pid" || end_code=$?
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# wait_for_window <title> <seconds>: the X window of a shown Wine window with that title.
wait_for_window() {
    local i id
    for ((i = 0; i < $2 * 10; i++)); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# tile_letters <N>: a screenshot cut into an N x N grid of tiles, each tile's mean colour as a
# letter: "." black, R G B Y M C W by which channels are on; "?" for a mix (a tile partly
# covered). Printed row by row, left to right, as one word.
tile_letters() {
    local n="$1" letters="" r g b code
    while read -r r g b; do
        code=""
        for v in "$r" "$g" "$b"; do
            if [ "$v" -ge 180 ]; then code+=1; elif [ "$v" -le 60 ]; then code+=0; else code+=x; fi
        done
        case "$code" in
            000) letters+=. ;; 100) letters+=R ;; 010) letters+=G ;; 001) letters+=B ;;
            110) letters+=Y ;; 101) letters+=M ;; 011) letters+=C ;; 111) letters+=W ;;
            *) letters+="?" ;;
        esac
    done < <(import -window root -filter box -resize "${n}x${n}!" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p')
    echo "$letters"
}

filled_count() {
    local s="${1//./}"
    echo "${#s}"
}

# The stored screenshot of the moment, for a failing test's folder.
keep_shot() { import -window root "$work/$1.png" 2>/dev/null || true; }

# until_tiles <N> <seconds> <predicate...>: takes grids until the predicate (a command given the
# letters as its last argument) holds; prints the letters. False when the wait ran out.
until_tiles() {
    local n="$1" limit="$2" letters end
    shift 2
    end=$((SECONDS + limit))
    while [ "$SECONDS" -lt "$end" ]; do
        letters=$(tile_letters "$n")
        if "$@" "$letters"; then
            echo "$letters"
            return 0
        fi
    done
    echo "$letters"
    return 1
}
some_filled() { [ "$(filled_count "$1")" -gt 0 ]; }
more_than() { [ "$(filled_count "$2")" -gt "$1" ]; }
