/*
 * Turns the store's content into one flat block of bytes and back. Writing takes two passes:
 * SectionSize adds up the exact length, then PutSection fills the block through Out, which moves a
 * bare pointer without checking bounds, so the two must agree on every byte. Reading moves one
 * shared cursor through the sections in the order they were written, since nothing in the bytes
 * names a section. A shortfall does not stop it: the first one is noted and the rest is filled
 * with defaults.
 */
#include "framework/savable/savable_format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "framework/savable/byte_readers.h"
#include "framework/savable/savable_api_utils.h"

namespace Template::Scripts::Savable {
namespace {

// Writes into a buffer sized beforehand, so a store of thousands of entries
// costs no reallocation and no per-byte bounds bookkeeping.
class Out {
 public:
  explicit Out(uint8_t* at) : at_(at) {}

  // Emits the lowest byte first whatever the machine's own byte order: the uint16_t 0x0102 becomes
  // 02 01. Signed and floating-point values arrive as unsigned integers of the same width, so
  // their bits are kept exactly.
  template <typename U>
  void Little(U raw) {
    for (size_t i = 0; i < sizeof(U); ++i) *at_++ = static_cast<uint8_t>(raw >> (8 * i));
  }
  void Put(uint16_t v) { Little(v); }
  void Put(int32_t v) { Little(static_cast<uint32_t>(v)); }
  void Put(uint32_t v) { Little(v); }
  void Put(int64_t v) { Little(static_cast<uint64_t>(v)); }
  void Put(uint64_t v) { Little(v); }
  void Put(float v) { Little(std::bit_cast<uint32_t>(v)); }
  void Put(double v) { Little(std::bit_cast<uint64_t>(v)); }
  void Put(const Vector3& v) {
    Put(v.x);
    Put(v.y);
    Put(v.z);
  }
  // The length in bytes goes first, seven bits at a time from the low end, with the high bit set
  // while more follow. A length of 300 becomes AC 02: its low seven bits are 44, plus 128 gives
  // 172, and 300 >> 7 leaves 2. An empty string still writes one zero byte.
  void Put(const std::string& s) {
    uint64_t length = s.size();
    do {
      uint8_t group = static_cast<uint8_t>(length & 0x7F);
      length >>= 7;
      *at_++ = length != 0 ? static_cast<uint8_t>(group | 0x80) : group;
    } while (length != 0);
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
  }

 private:
  uint8_t* at_;
};

// Has to match the length loop in Put for strings: 1 byte up to 127, 2 bytes from 128 to 16383.
size_t PrefixSize(uint64_t length) {
  size_t n = 1;
  while (length >>= 7) ++n;
  return n;
}

// As many entries as the count and both arrays agree on, so a record put
// together by hand still gives a file whose count matches its contents.
template <typename T>
size_t Entries(uint16_t count, const std::vector<uint16_t>& ids, const std::vector<T>& values) {
  return std::min<size_t>({count, ids.size(), values.size()});
}

// Counts the section's own count, the identifiers and the values. One int takes 2 + 2 + 4 = 8
// bytes, and so does the string abc with 2 + 2 + 1 + 3.
template <typename T>
size_t SectionSize(uint16_t count, const std::vector<uint16_t>& ids, const std::vector<T>& values) {
  size_t n = Entries(count, ids, values);
  size_t size = 2 + n * 2;
  if constexpr (std::is_same_v<T, std::string>) {
    for (size_t i = 0; i < n; ++i) size += PrefixSize(values[i].size()) + values[i].size();
  } else if constexpr (std::is_same_v<T, Vector3>) {
    size += n * 12;
  } else {
    size += n * sizeof(T);
  }
  return size;
}

template <typename T>
void PutSection(Out& out, uint16_t count, const std::vector<uint16_t>& ids,
                const std::vector<T>& values) {
  size_t n = Entries(count, ids, values);
  // The cast selects the two-byte overload; n fits because Entries never exceeds the 16-bit count.
  out.Put(static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) out.Put(values[i]);
  for (size_t i = 0; i < n; ++i) out.Put(ids[i]);
}

class SectionReader {
 public:
  SectionReader(ByteCursor& cursor, LoadIssue* issue)
      : cursor_(cursor), issue_(issue), ids_(cursor) {}

  // Create returns exactly count elements, so count and arrays agree even in a section cut short:
  // a file ending after a count of 3 and one whole value gives that value, two default values and
  // three default identifiers.
  template <typename Reader, typename T>
  void Read(const char* section, uint16_t& count, std::vector<uint16_t>& ids,
            std::vector<T>& values) {
    Reader reader(cursor_);
    count = ids_.Read();
    Note(section, "count");
    values = SavableAPIUtils::Create<T>(count, reader);
    Note(section, "values");
    ids = SavableAPIUtils::Create<uint16_t>(count, ids_);
    Note(section, "identifiers");
  }

 private:
  // Keeps the first place where the file fell short.
  void Note(const char* section, const char* field) {
    if (!cursor_.exhausted || issue_ == nullptr || issue_->Any()) return;
    issue_->section = section;
    issue_->field = field;
    issue_->corrupt = cursor_.corrupt;
  }

  ByteCursor& cursor_;
  LoadIssue* issue_;
  UShortReader ids_;
};

}  // namespace

void SavableFormat::WriteTo(const DataSource& d, std::vector<uint8_t>& out) {
  const size_t size = SectionSize(d.CountInts, d.IntIds, d.Ints) +
                      SectionSize(d.CountUInts, d.UIntIds, d.UInts) +
                      SectionSize(d.CountLong, d.LongIds, d.Longs) +
                      SectionSize(d.CountULong, d.ULongIds, d.ULongs) +
                      SectionSize(d.CountFloat, d.FloatIds, d.Floats) +
                      SectionSize(d.CountDouble, d.DoubleIds, d.Doubles) +
                      SectionSize(d.CountString, d.StringIds, d.Strings) +
                      SectionSize(d.CountVector3, d.Vector3Ids, d.Vector3s);
  const size_t start = out.size();
  out.resize(start + size);
  // Taken only after the resize, which may move the buffer. Bytes already in out stay in front of
  // the new ones.
  Out w(out.data() + start);
  PutSection(w, d.CountInts, d.IntIds, d.Ints);
  PutSection(w, d.CountUInts, d.UIntIds, d.UInts);
  PutSection(w, d.CountLong, d.LongIds, d.Longs);
  PutSection(w, d.CountULong, d.ULongIds, d.ULongs);
  PutSection(w, d.CountFloat, d.FloatIds, d.Floats);
  PutSection(w, d.CountDouble, d.DoubleIds, d.Doubles);
  PutSection(w, d.CountString, d.StringIds, d.Strings);
  PutSection(w, d.CountVector3, d.Vector3Ids, d.Vector3s);
}

std::vector<uint8_t> SavableFormat::Write(const DataSource& data) {
  std::vector<uint8_t> out;
  WriteTo(data, out);
  return out;
}

// A given issue should come in empty, because an entry already in it is kept and hides what this
// load finds.
DataSource SavableFormat::Read(std::span<const uint8_t> bytes, LoadIssue* issue) {
  ByteCursor cursor{bytes};
  SectionReader r(cursor, issue);
  DataSource d;
  r.Read<IntReader>("int", d.CountInts, d.IntIds, d.Ints);
  r.Read<UIntReader>("unsigned int", d.CountUInts, d.UIntIds, d.UInts);
  r.Read<LongReader>("long", d.CountLong, d.LongIds, d.Longs);
  r.Read<ULongReader>("unsigned long", d.CountULong, d.ULongIds, d.ULongs);
  r.Read<FloatReader>("float", d.CountFloat, d.FloatIds, d.Floats);
  r.Read<DoubleReader>("double", d.CountDouble, d.DoubleIds, d.Doubles);
  r.Read<StringReader>("string", d.CountString, d.StringIds, d.Strings);
  r.Read<VectorReader>("vector", d.CountVector3, d.Vector3Ids, d.Vector3s);
  return d;
}

}  // namespace Template::Scripts::Savable
