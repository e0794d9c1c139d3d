/*
 * Decodes numbers, strings and vectors from a byte span through one shared cursor, so each read
 * starts where the last one ended. Reads that lack bytes return a default and flag the cursor
 * instead of throwing.
 */
#include "framework/savable/byte_readers.h"

#include <bit>

namespace Template::Scripts::Savable {

template <typename T>
T FixedReader<T>::Read() {
  if (!IsAbleToRead()) {
    cursor_.exhausted = true;
    return T{};
  }
  // Assemble from little-endian bytes so the file reads the same on any host.
  uint64_t raw = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    // Bytes 2C 01 read as uint16_t give 0x2C | 0x01 << 8 = 300.
    raw |= static_cast<uint64_t>(cursor_.bytes[cursor_.position + i]) << (8 * i);
  }
  cursor_.position += sizeof(T);
  // bit_cast needs source and target of equal size, so raw is first narrowed to the width of T.
  if constexpr (sizeof(T) == 2) {
    return std::bit_cast<T>(static_cast<uint16_t>(raw));
  } else if constexpr (sizeof(T) == 4) {
    return std::bit_cast<T>(static_cast<uint32_t>(raw));
  } else {
    return std::bit_cast<T>(raw);
  }
}

template class FixedReader<uint16_t>;
template class FixedReader<int32_t>;
template class FixedReader<uint32_t>;
template class FixedReader<int64_t>;
template class FixedReader<uint64_t>;
template class FixedReader<float>;
template class FixedReader<double>;

std::string StringReader::Read() {
  if (!IsAbleToRead()) {
    cursor_.exhausted = true;
    return {};
  }
  uint64_t length = 0;
  size_t pos = cursor_.position;
  bool ended = false;
  for (int group = 0; group < 5 && pos < cursor_.bytes.size(); ++group) {
    uint8_t b = cursor_.bytes[pos++];
    // Prefix AC 02: the first group gives 0x2C = 44 with more to follow, the second 2 << 7 = 256,
    // so the length is 300.
    length |= static_cast<uint64_t>(b & 0x7F) << (7 * group);
    if ((b & 0x80) == 0) {
      ended = true;
      break;
    }
  }
  // pos never exceeds the size, so the subtraction cannot wrap.
  if (!ended || length > 0x7FFFFFFFu || length > cursor_.bytes.size() - pos) {
    cursor_.position = cursor_.bytes.size();
    cursor_.corrupt = true;
    cursor_.exhausted = true;
    return {};
  }
  std::string s(reinterpret_cast<const char*>(cursor_.bytes.data() + pos),
                static_cast<size_t>(length));
  cursor_.position = pos + static_cast<size_t>(length);
  return s;
}

Vector3 VectorReader::Read() {
  if (!IsAbleToRead()) {
    cursor_.exhausted = true;
    return Vector3(0.0f);
  }
  // Separate statements fix the order x, y, z; the evaluation order of constructor arguments is
  // unspecified.
  float x = floats_.Read();
  float y = floats_.Read();
  float z = floats_.Read();
  return Vector3(x, y, z);
}

}  // namespace Template::Scripts::Savable
