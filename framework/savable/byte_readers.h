#pragma once
// Little-endian readers over the bytes of a store file.
//
// Every reader checks that enough bytes remain before it reads; when they do
// not, Read() gives the kind's default (0, "", the zero vector) and moves
// nothing, so a short file loads with defaults instead of failing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "framework/savable/data_source.h"

namespace Template::Scripts::Savable {

// The bytes being read and the position in them, shared by the readers.
struct ByteCursor {
  std::span<const uint8_t> bytes;
  size_t position = 0;
  // Set when a read found too few bytes and gave the default.
  bool exhausted = false;
  // Set when a string's length prefix was malformed or ran past the end.
  bool corrupt = false;

  size_t Remaining() const { return position < bytes.size() ? bytes.size() - position : 0; }
};

template <typename T>
class IByteReader {
 public:
  virtual ~IByteReader() = default;
  virtual T Read() = 0;
  virtual bool IsAbleToRead() const = 0;
};

// Fixed-size little-endian values: integers, IEEE floats and doubles.
template <typename T>
class FixedReader : public IByteReader<T> {
 public:
  explicit FixedReader(ByteCursor& cursor) : cursor_(cursor) {}
  bool IsAbleToRead() const override { return cursor_.Remaining() >= sizeof(T); }
  T Read() override;

 private:
  ByteCursor& cursor_;
};

using UShortReader = FixedReader<uint16_t>;
using IntReader = FixedReader<int32_t>;
using UIntReader = FixedReader<uint32_t>;
using LongReader = FixedReader<int64_t>;
using ULongReader = FixedReader<uint64_t>;
using FloatReader = FixedReader<float>;
using DoubleReader = FixedReader<double>;

extern template class FixedReader<uint16_t>;
extern template class FixedReader<int32_t>;
extern template class FixedReader<uint32_t>;
extern template class FixedReader<int64_t>;
extern template class FixedReader<uint64_t>;
extern template class FixedReader<float>;
extern template class FixedReader<double>;

// A UTF-8 string behind its byte length in 7-bit groups, least significant
// first, high bit set while more groups follow. A prefix longer than five
// groups, above the int range, or a string running past the end reads as ""
// and moves the cursor to the end, marking it corrupt: nothing after a bad
// length can be trusted.
class StringReader : public IByteReader<std::string> {
 public:
  explicit StringReader(ByteCursor& cursor) : cursor_(cursor) {}
  bool IsAbleToRead() const override { return cursor_.Remaining() >= 1; }
  std::string Read() override;

 private:
  ByteCursor& cursor_;
};

// Three singles x, y, z.
class VectorReader : public IByteReader<Vector3> {
 public:
  explicit VectorReader(ByteCursor& cursor) : cursor_(cursor), floats_(cursor) {}
  bool IsAbleToRead() const override { return cursor_.Remaining() >= 12; }
  Vector3 Read() override;

 private:
  ByteCursor& cursor_;
  FloatReader floats_;
};

}  // namespace Template::Scripts::Savable
