#include "framework/savable/savable_format.h"

#include <algorithm>
#include <bit>

#include "framework/savable/byte_readers.h"
#include "framework/savable/savable_api_utils.h"

namespace Template::Scripts::Savable {
namespace {

template <typename U>
void PutLittle(std::vector<uint8_t>& out, U raw) {
  for (size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<uint8_t>(raw >> (8 * i)));
}

void Put(std::vector<uint8_t>& out, uint16_t v) { PutLittle(out, v); }
void Put(std::vector<uint8_t>& out, int32_t v) { PutLittle(out, static_cast<uint32_t>(v)); }
void Put(std::vector<uint8_t>& out, uint32_t v) { PutLittle(out, v); }
void Put(std::vector<uint8_t>& out, int64_t v) { PutLittle(out, static_cast<uint64_t>(v)); }
void Put(std::vector<uint8_t>& out, uint64_t v) { PutLittle(out, v); }
void Put(std::vector<uint8_t>& out, float v) { PutLittle(out, std::bit_cast<uint32_t>(v)); }
void Put(std::vector<uint8_t>& out, double v) { PutLittle(out, std::bit_cast<uint64_t>(v)); }
void Put(std::vector<uint8_t>& out, const Vector3& v) {
  Put(out, v.x);
  Put(out, v.y);
  Put(out, v.z);
}
void Put(std::vector<uint8_t>& out, const std::string& s) {
  uint64_t length = s.size();
  do {
    uint8_t group = static_cast<uint8_t>(length & 0x7F);
    length >>= 7;
    out.push_back(length != 0 ? static_cast<uint8_t>(group | 0x80) : group);
  } while (length != 0);
  out.insert(out.end(), s.begin(), s.end());
}

// Writes as many entries as the count and both arrays agree on, so a record
// put together by hand still gives a file whose count matches its contents.
template <typename T>
void PutSection(std::vector<uint8_t>& out, uint16_t count, const std::vector<uint16_t>& ids,
                const std::vector<T>& values) {
  size_t n = std::min<size_t>({count, ids.size(), values.size()});
  Put(out, static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) Put(out, values[i]);
  for (size_t i = 0; i < n; ++i) Put(out, ids[i]);
}

class SectionReader {
 public:
  SectionReader(ByteCursor& cursor, LoadIssue* issue)
      : cursor_(cursor), issue_(issue), ids_(cursor) {}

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
  size_t strings = 0;
  for (const auto& s : d.Strings) strings += s.size() + 5;
  out.reserve(out.size() + 16 + d.Ints.size() * 6 + d.UInts.size() * 6 + d.Longs.size() * 10 +
              d.ULongs.size() * 10 + d.Floats.size() * 6 + d.Doubles.size() * 10 +
              d.Strings.size() * 2 + strings + d.Vector3s.size() * 14);
  PutSection(out, d.CountInts, d.IntIds, d.Ints);
  PutSection(out, d.CountUInts, d.UIntIds, d.UInts);
  PutSection(out, d.CountLong, d.LongIds, d.Longs);
  PutSection(out, d.CountULong, d.ULongIds, d.ULongs);
  PutSection(out, d.CountFloat, d.FloatIds, d.Floats);
  PutSection(out, d.CountDouble, d.DoubleIds, d.Doubles);
  PutSection(out, d.CountString, d.StringIds, d.Strings);
  PutSection(out, d.CountVector3, d.Vector3Ids, d.Vector3s);
}

std::vector<uint8_t> SavableFormat::Write(const DataSource& data) {
  std::vector<uint8_t> out;
  WriteTo(data, out);
  return out;
}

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
