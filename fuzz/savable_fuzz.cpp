// Fuzzes the savable store's file format in memory: any bytes must read
// without a crash or an out-of-bounds read into a store whose counts match
// its arrays, and that store must write to bytes that read back, without a
// fault, to the same store and the same bytes again. Pure code, no file or
// thread, so a run tries tens of thousands of inputs a second.
//
// Built and run by scripts/fuzz.sh (clang's libFuzzer with the address and
// undefined-behaviour sanitizers), which the test command runs for 20 s on a
// scratch copy of tests/fixtures/savable:
//   scripts/fuzz.sh [OUT_DIR] [SECONDS]
// A crashing input is written to OUT_DIR as crash-*; once fixed, add it to
// tests/fixtures/savable with a line in its README.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "framework/savable/savable_format.h"

using Template::Scripts::Savable::DataSource;
using Template::Scripts::Savable::LoadIssue;
using Template::Scripts::Savable::SavableFormat;

namespace {

// The work per input follows the counts in it, not its length: a two-byte
// count of 65535 in a short file reads as 65535 default entries, and the
// round trip writes and reads them all again. The first read checks such
// stores like any other; their round trip would only repeat the small case
// at a thousand times the cost, so they skip it and stay out of the corpus.
constexpr size_t kMaxRoundTripEntries = 4096;

size_t Entries(const DataSource& d) {
  return size_t{d.CountInts} + d.CountUInts + d.CountLong + d.CountULong + d.CountFloat +
         d.CountDouble + d.CountString + d.CountVector3;
}

bool CountsMatch(const DataSource& d) {
  auto both = [](uint16_t count, size_t ids, size_t values) {
    return ids == count && values == count;
  };
  return both(d.CountInts, d.IntIds.size(), d.Ints.size()) &&
         both(d.CountUInts, d.UIntIds.size(), d.UInts.size()) &&
         both(d.CountLong, d.LongIds.size(), d.Longs.size()) &&
         both(d.CountULong, d.ULongIds.size(), d.ULongs.size()) &&
         both(d.CountFloat, d.FloatIds.size(), d.Floats.size()) &&
         both(d.CountDouble, d.DoubleIds.size(), d.Doubles.size()) &&
         both(d.CountString, d.StringIds.size(), d.Strings.size()) &&
         both(d.CountVector3, d.Vector3Ids.size(), d.Vector3s.size());
}

// Value sizes of the eight sections in file order; 0 marks the strings.
constexpr size_t kValueBytes[8] = {4, 4, 8, 8, 4, 8, 0, 12};

// Keeps mutated inputs cheap to run: a count asking for more entries than the
// bytes after it could hold is cut down to what fits and a few more, so the
// short-file path still runs, on a handful of defaults instead of 65535. Only
// a guide for the mutations: inputs from elsewhere (a crash to replay) reach
// the reader unchanged.
void CapCounts(uint8_t* data, size_t size) {
  size_t pos = 0;
  for (size_t section = 0; section < 8 && pos + 2 <= size; ++section) {
    size_t count = data[pos] | (size_t{data[pos + 1]} << 8);
    const size_t entryBytes = (kValueBytes[section] > 0 ? kValueBytes[section] : 1) + 2;
    const size_t fits = (size - pos - 2) / entryBytes + 3;
    if (count > fits) {
      count = fits;
      data[pos] = static_cast<uint8_t>(count);
      data[pos + 1] = static_cast<uint8_t>(count >> 8);
    }
    pos += 2;
    if (kValueBytes[section] > 0) {
      pos += count * kValueBytes[section];
    } else {
      for (size_t i = 0; i < count && pos < size; ++i) {
        uint64_t length = 0;
        for (int group = 0; group < 5 && pos < size; ++group) {
          const uint8_t b = data[pos++];
          length |= uint64_t{b & 0x7Fu} << (7 * group);
          if ((b & 0x80) == 0) break;
        }
        pos += static_cast<size_t>(std::min<uint64_t>(length, size));
      }
    }
    pos += count * 2;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int /*seed*/) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  CapCounts(data, size);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadIssue issue;
  const DataSource loaded = SavableFormat::Read(std::span(data, size), &issue);
  if (!CountsMatch(loaded)) std::abort();
  // A file cut short always says where.
  if (issue.Any() != !issue.field.empty()) std::abort();
  if (Entries(loaded) > kMaxRoundTripEntries) return -1;

  const std::vector<uint8_t> written = SavableFormat::Write(loaded);
  LoadIssue again;
  const DataSource reread = SavableFormat::Read(written, &again);
  // Compared as bytes: a NaN float is the same value, never equal to itself.
  if (again.Any() || !CountsMatch(reread) || SavableFormat::Write(reread) != written) std::abort();
  // A whole file that was read to its end writes back no longer than it was
  // (lengths may shrink: an over-long length prefix is written short).
  if (!issue.Any() && written.size() > size) std::abort();
  return 0;
}
