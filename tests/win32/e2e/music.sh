#!/usr/bin/env bash
# The show's music through a PulseAudio null sink (run under tests/win32/with-sound-server.sh):
# with the music on and one sample file of a kind in the music folder, what the sink plays is
# not silent; with the music off ("Music" 0) it is.
#
#   music.sh midi | wav | mp3 | off
# A kind whose sample is missing is skipped (exit 77).
source "$(dirname "$0")/lib.sh"
kind="${1:?midi, wav, mp3 or off}"
: "${PULSE_SERVER:?run under with-sound-server.sh}" "${ORVAK_SAMPLES:?}"

case "$kind" in
midi) pattern='.*\.midi?' ;; wav | off) pattern='.*\.wav' ;; mp3) pattern='.*\.mp3' ;;
*) fail "unknown kind $kind" ;;
esac
sample=$(find "$ORVAK_SAMPLES/Music" -maxdepth 1 -type f -iregex "$pattern" | sort | head -n 1)
if [ -z "$sample" ]; then
    note "no $kind sample in $ORVAK_SAMPLES/Music"
    exit 77
fi
note "sample: $sample"

folder=$(show_folder)
solid_pictures "$folder"
cp "$sample" "$folder/orvak/Music/"
if [ "$kind" = off ]; then settings 1 0 0; else settings 1 1 0; fi

recording="$work/sink.raw"
parec -d "${ORVAK_NULL_SINK:-nullsink}.monitor" --format=s16le --rate=44100 --channels=2 --latency-msec=50 \
    >"$recording" 2>>"$work/parec.log" &
recorder=$!
started_pids+=("$recorder")
loudest() {
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$recording" -n stat 2>&1 |
        awk '/^Maximum amplitude/ { print $3 }'
}
louder_than() { awk -v a="$(loudest)" -v b="$1" 'BEGIN { exit !(a + 0 > b) }'; }

start_program "$folder" /s
wait_for_window "Running Screen Saver" 30 >/dev/null || fail "no show window"

if [ "$kind" = off ]; then
    # The music would start while the show loads: give it the time a sample needs to be heard.
    sleep 5
    louder_than 0 && fail "the music played with the music setting off (peak $(loudest))"
else
    heard=0
    for ((i = 0; i < 40; i++)); do
        if [ -s "$recording" ] && louder_than 0.01; then
            heard=1
            break
        fi
        sleep 0.5
    done
    [ "$heard" -eq 1 ] || fail "nothing was heard from the sink (peak $(loudest))"
    note "heard: peak $(loudest)"
fi

running "$program_pid" || fail "the show ended by itself"
xdotool key shift
wait_for_end "$program_pid" 15 || fail "the show did not end on a key"
