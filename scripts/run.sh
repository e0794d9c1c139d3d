#!/usr/bin/env bash
# Builds the game (release) and starts it; any arguments go to turf.
#
#   JOBS=N scripts/run.sh [FLAGS]      build jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
source scripts/jobs.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$JOBS" --target turf
exec ./build/release/app/turf "$@"
