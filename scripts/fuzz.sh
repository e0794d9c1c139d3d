#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (address + undefined sanitizers)
# and runs each for a bounded time on a copy of its seed corpus.
#   scripts/fuzz.sh [OUT_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/fuzz}"
seconds="${2:-20}"
mkdir -p "$out"

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I. \
  fuzz/savable_fuzz.cpp framework/savable/savable_format.cpp framework/savable/byte_readers.cpp \
  -o "$out/savable_fuzz"

# The fuzzer adds what it finds to its corpus: work on a copy, never the fixtures.
corpus="$out/savable_corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
cp tests/fixtures/savable/*.bin "$corpus"/
"$out/savable_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "$corpus"
