#!/usr/bin/env bash
# A media file made to hold the show up (tests/hostile/hostile_files.py), beside one red picture,
# 2 x 2 at a picture a second with the music on (run under tests/win32/with-sound-server.sh):
# it has its outcome (refused, shown, heard), the show goes on and ends on a key, and it costs
# no more than its limits: the longest time the show's window takes to answer a message, the
# peak memory beyond that of the same show with a sample tune in its place, and the CPU.
#
#   hostile.sh baseline     the show with the sample tune; keeps its peak memory for the others
#   hostile.sh <name>       the show with that file of the table
source "$(dirname "$0")/lib.sh"
name="${1:?baseline or a name of the table}"
: "${PULSE_SERVER:?run under with-sound-server.sh}" "${ORVAK_SAMPLES:?}"
table="$ORVAK_SOURCE_DIR/tests/hostile/hostile_files.py"
baseline="$ORVAK_E2E_WORK/hostile-baseline.peak"
watch=6

folder=$(show_folder)
convert -size 96x72 xc:red "$folder/orvak/Pictures/own.jpg"
tune=$(find "$ORVAK_SAMPLES/Music" -maxdepth 1 -type f -iname '*.mid' | sort | head -n 1)
[ -n "$tune" ] || fail "no MIDI sample in $ORVAK_SAMPLES/Music"
settings 1 1 0
if [ "$name" = baseline ]; then
    cp "$tune" "$folder/orvak/Music/"
else
    [ -s "$baseline" ] || fail "no peak memory of the show with the sample tune: run hostile.sh baseline first"
    IFS=$'\t' read -r kind outcome gap_ms memory_mib cpu_percent _ what < <(python3 "$table" limits "$name") ||
        fail "no line for $name in $table"
    note "$what"
    [ "$outcome" = shows ] && rm "$folder/orvak/Pictures/own.jpg"
    # Each tile takes a picture at random: beside a refused one, copies of the show's own keep
    # the chance that none is taken in the whole watch out of sight (1 in 5 a tile is the
    # refused one, not 1 in 2).
    if [ "$kind" = picture ] && [ "$outcome" = refused ]; then
        for copy in 2 3 4; do
            cp "$folder/orvak/Pictures/own.jpg" "$folder/orvak/Pictures/own $copy.jpg"
        done
    fi
    if [ "$kind" = music ]; then into=Music; else into=Pictures && cp "$tune" "$folder/orvak/Music/"; fi
    python3 "$table" make "$name" "$folder/orvak/$into" >/dev/null || fail "the file was not made"
fi

recording="$work/sink.raw"
parec -d "${ORVAK_NULL_SINK:-nullsink}.monitor" --format=s16le --rate=44100 --channels=2 --latency-msec=50 \
    >"$recording" 2>>"$work/parec.log" &
started_pids+=("$!")
loudest() {
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$recording" -n stat 2>&1 |
        awk '/^Maximum amplitude/ { print $3 + 0 }'
}
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

start_program "$folder" /s
wait_for_window "Running Screen Saver" 30 >/dev/null || fail "no show window"
sleep 1 # past the start and the half second in which input is ignored
"$WINE" "$(winpath "$ORVAK_HELPERS/window_stall.exe")" "$watch" "Running Screen Saver" </dev/null \
    >"$work/stall.txt" 2>>"$work/helpers.log" &
probe=$!
started_pids+=("$probe")
cpu_before=$(cpu_ticks "$program_pid")
start=$(date +%s%N)
seen=""
end=$((SECONDS + watch))
while [ "$SECONDS" -lt "$end" ]; do seen+=$(tile_letters 2); done
cpu_after=$(cpu_ticks "$program_pid")
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
peak_mib=$(awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$program_pid/status")
wait "$probe" || true
running "$program_pid" || fail "the show ended by itself"
xdotool key space
wait_for_end "$program_pid" 15 || { keep_shot still-running; fail "the show is still running after a key"; }
[ "$end_code" -eq 0 ] || fail "the program ended with code $end_code"

if [ "$name" = baseline ]; then
    echo "$peak_mib" >"$baseline"
    note "the show with the sample tune: peak $peak_mib MiB"
    exit 0
fi
stall_ms=$(awk '/^longest_ms/ { print $2 }' "$work/stall.txt")
[ -n "$stall_ms" ] || fail "no answer time from the window: $(cat "$work/stall.txt")"
cpu=$(awk -v t=$((cpu_after - cpu_before)) -v hz="$(getconf CLK_TCK)" -v ms="$elapsed_ms" \
    'BEGIN { printf "%d", 100 * t / hz / (ms / 1000) }')
more_mib=$((peak_mib - $(cat "$baseline")))
note "$name: longest answer $stall_ms ms, $more_mib MiB beyond the other show, CPU $cpu %"

case "$outcome" in
shows) [[ "$seen" == *C* ]] || fail "the picture never showed" ;;
*)
    [[ "$seen" == *R* ]] || fail "the show did not go on"
    if [ "$kind" = picture ] && [[ "$seen" == *C* ]]; then fail "the picture was shown"; fi
    ;;
esac
if [ "$kind" = music ]; then
    if [ "$outcome" = plays ]; then
        awk -v a="$(loudest)" 'BEGIN { exit !(a > 0.01) }' || fail "the music was not heard"
    else
        awk -v a="$(loudest)" 'BEGIN { exit !(a < 0.003) }' || fail "the music played (peak $(loudest))"
    fi
fi
awk -v a="$stall_ms" -v b="$gap_ms" 'BEGIN { exit !(a <= b) }' ||
    fail "the window took $stall_ms ms to answer (at most $gap_ms)"
[ "$more_mib" -le "$memory_mib" ] || fail "$more_mib MiB beyond the other show (at most $memory_mib)"
[ "$cpu" -le "$cpu_percent" ] || fail "CPU $cpu % of a core (at most $cpu_percent)"
