#pragma once
// The generic workers behind every kind of the savable store.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/savable/byte_readers.h"

namespace Template::Scripts::Savable {

class SavableAPIUtils {
 public:
  static constexpr uint16_t kMaxCount = std::numeric_limits<uint16_t>::max();

  // `count` values, each read with `reader` (defaults past the end).
  template <typename T>
  static std::vector<T> Create(uint16_t count, IByteReader<T>& reader) {
    std::vector<T> values;
    values.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
      if (!reader.IsAbleToRead()) {
        // The cursor does not move once a reader falls short, so every later
        // read would give the same default: fill them at once.
        values.resize(count, reader.Read());
        break;
      }
      values.push_back(reader.Read());
    }
    return values;
  }

  // Overwrites the entry of `id` in place, or appends it. A kind already
  // holding the most entries its 16-bit count can say is left unchanged and
  // the call returns false: a wrapped count would write a file that no
  // longer matches its arrays.
  template <typename T>
  static bool Update(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& array,
                     uint16_t id, const T& value) {
    auto end = ids.begin() + std::min<size_t>(count, ids.size());
    auto it = std::find(ids.begin(), end, id);
    if (it != end) {
      array[static_cast<size_t>(it - ids.begin())] = value;
      return true;
    }
    if (count == kMaxCount) return false;
    ids.resize(count);
    array.resize(count);
    ids.push_back(id);
    array.push_back(value);
    ++count;
    return true;
  }

  // Removes the last entry of `id`, keeping the order of the others. Nothing
  // happens when it is absent.
  template <typename T>
  static void Delete(std::vector<uint16_t>& ids, std::vector<T>& array, uint16_t& countArray,
                     uint16_t id) {
    auto rit = std::find(ids.rbegin(), ids.rend(), id);
    if (rit == ids.rend()) return;
    size_t index = static_cast<size_t>(ids.rend() - rit) - 1;
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < array.size()) array.erase(array.begin() + static_cast<std::ptrdiff_t>(index));
    countArray = static_cast<uint16_t>(ids.size());
  }

  // The value of `id`; when absent, inserts `defaultValue` exactly as Update
  // does and returns it. Reading is not a change: the caller does not count
  // it, so the insert reaches the file with the next real change.
  template <typename T>
  static T GetValue(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& array, uint16_t id,
                    const T& defaultValue) {
    auto end = ids.begin() + std::min<size_t>(count, ids.size());
    auto it = std::find(ids.begin(), end, id);
    if (it != end) return array[static_cast<size_t>(it - ids.begin())];
    Update(count, ids, array, id, defaultValue);
    return defaultValue;
  }
};

}  // namespace Template::Scripts::Savable
