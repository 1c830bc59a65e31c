#!/usr/bin/env bash
# Installs what building and running the Linux program needs, builds it and runs the
# full-screen show on the bundled sample pictures and music. (The tests' packages come with
# scripts/test-all.sh.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
# The program alone: the tests, and what only they need, stay out of this build.
cmake --preset linux -DORVAK_TESTS=OFF >/dev/null
cmake --build --preset linux -j "$(nproc 2>/dev/null || echo 2)" --target orvak-screensaver
exec bash scripts/run-show.sh "$@"
