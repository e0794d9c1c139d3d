#!/usr/bin/env bash
# Builds and runs the whole test suite: the release build of the tests, then
# the address + undefined-behaviour sanitizer build of them.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
JOBS="$(nproc)"

cmake --preset release
cmake --build --preset release -j "$JOBS"
ctest --preset release -j "$JOBS"

cmake --preset asan
cmake --build --preset asan -j "$JOBS" --target turf turf_tests
ctest --preset asan -j "$JOBS"
