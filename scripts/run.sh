#!/usr/bin/env bash
# Builds the game (release) and starts it; any arguments go to turf.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target turf
exec ./build/release/app/turf "$@"
