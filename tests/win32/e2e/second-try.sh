#!/usr/bin/env bash
# Runs one end-to-end test of the program file under Wine, and once more when it fails: Wine's
# own start-up sometimes loses a window or an input event on a busy machine. A skip (77) and a
# pass end at once; the second run's result is the test's.
"$@"
code=$?
if [ "$code" -eq 0 ] || [ "$code" -eq 77 ]; then exit "$code"; fi
echo "second-try: the first run failed (exit code $code); running it once more" >&2
exec "$@"
