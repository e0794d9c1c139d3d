// Fuzzes the savable store's file reader: any bytes must load without a
// crash or an out-of-bounds read, and what loads must write back to a file
// that loads to the same bytes again.
//
// Build (not part of the CMake build):
//   clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I. \
//     fuzz/savable_fuzz.cpp framework/savable/savable_format.cpp \
//     framework/savable/byte_readers.cpp -o /tmp/savable_fuzz
//   /tmp/savable_fuzz -max_total_time=60 tests/fixtures/savable
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "framework/savable/savable_format.h"

using Template::Scripts::Savable::DataSource;
using Template::Scripts::Savable::LoadIssue;
using Template::Scripts::Savable::SavableFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadIssue issue;
  DataSource loaded = SavableFormat::Read(std::span(data, size), &issue);
  if (loaded.Ints.size() != loaded.CountInts || loaded.IntIds.size() != loaded.CountInts ||
      loaded.Strings.size() != loaded.CountString ||
      loaded.Vector3Ids.size() != loaded.CountVector3) {
    std::abort();
  }
  std::vector<uint8_t> written = SavableFormat::Write(loaded);
  LoadIssue again;
  std::vector<uint8_t> rewritten = SavableFormat::Write(SavableFormat::Read(written, &again));
  if (again.Any() || rewritten != written) std::abort();
  return 0;
}
