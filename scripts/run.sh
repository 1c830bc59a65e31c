#!/usr/bin/env bash
# Installs what is needed, builds the Linux program and runs the full-screen show on the
# bundled sample pictures and music.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc 2>/dev/null || echo 2)" --target orvak-screensaver
exec bash scripts/run-show.sh "$@"
