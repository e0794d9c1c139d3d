#!/usr/bin/env bash
# Builds and runs the whole test suite: the release build of the tests, then
# the address + undefined-behaviour sanitizer build of them.
#
# The tests run under a virtual display (xvfb-run), so the window and picture
# tests run here as on a desktop; a test that still skips fails the run unless
# the README names its reason ("Tests that may skip").
#
#   JOBS=N scripts/test.sh      build and test jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
source scripts/jobs.sh

# One ctest run of a preset, under a virtual display, then the skip check.
run_tests() {
  local preset="$1" junit
  junit="$PWD/build/$preset/test-report.xml"
  rm -f "$junit"
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    ctest --preset "$preset" -j "$JOBS" --output-junit "$junit"
  ./scripts/check-skips.sh "$junit" README.md
}

cmake --preset release
cmake --build --preset release -j "$JOBS"
run_tests release

cmake --preset asan
# The game and the test executables; the benchmarks and tools stay out of it.
asan_targets=(turf)
for t in $(ninja -C build/asan -t targets all | sed -n 's/^\(turf_[a-z_]*tests\): .*/\1/p' | sort -u); do
  asan_targets+=("$t")
done
cmake --build --preset asan -j "$JOBS" --target "${asan_targets[@]}"
run_tests asan
