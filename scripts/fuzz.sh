#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (address + undefined sanitizers)
# and runs each for a bounded time on a scratch copy of its seed corpus.
#   scripts/fuzz.sh [OUT_DIR] [SECONDS]
# Fails on any crash, sanitizer report or hang past 10 s per input; the input
# that did it is left in OUT_DIR as crash-* (or timeout-*, leak-*).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/fuzz}"
seconds="${2:-20}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
  fuzz/savable_fuzz.cpp framework/savable/savable_format.cpp framework/savable/byte_readers.cpp \
  -o "$out/savable_fuzz"

# The fuzzer adds what it finds to its corpus: work on a copy, never the fixtures.
corpus="$out/savable_corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
cp tests/fixtures/savable/*.bin "$corpus"/
# A smaller quarantine keeps the run near 100 MB instead of 500; use-after-free
# is still caught for every allocation the reader makes per input.
ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32}" \
  "$out/savable_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$out/" "$corpus"
