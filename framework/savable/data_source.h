#pragma once
// The savable store's content: eight kinds of values under 16-bit
// identifiers, each kind a pair of parallel arrays with its count.
//
// Per kind: both arrays hold exactly `Count...` entries, entry i of the
// values belongs to entry i of the identifiers, an identifier occurs at most
// once, and entries keep the order they were first added in. Kinds are
// independent: one identifier may hold an int and a string at once.
#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Template::Scripts::Savable {

using Vector3 = glm::vec3;

struct DataSource {
  uint16_t CountInts = 0;
  uint16_t CountUInts = 0;
  uint16_t CountLong = 0;
  uint16_t CountULong = 0;
  uint16_t CountFloat = 0;
  uint16_t CountDouble = 0;
  uint16_t CountString = 0;
  uint16_t CountVector3 = 0;

  std::vector<uint16_t> IntIds;
  std::vector<int32_t> Ints;
  std::vector<uint16_t> UIntIds;
  std::vector<uint32_t> UInts;
  std::vector<uint16_t> LongIds;
  std::vector<int64_t> Longs;
  std::vector<uint16_t> ULongIds;
  std::vector<uint64_t> ULongs;
  std::vector<uint16_t> FloatIds;
  std::vector<float> Floats;
  std::vector<uint16_t> DoubleIds;
  std::vector<double> Doubles;
  std::vector<uint16_t> StringIds;
  std::vector<std::string> Strings;
  std::vector<uint16_t> Vector3Ids;
  std::vector<Vector3> Vector3s;

  // Empties every kind.
  void Clear() { *this = DataSource{}; }
  bool operator==(const DataSource&) const = default;
};

struct SavableContext {
  std::string SourceFilePath;
};

}  // namespace Template::Scripts::Savable
