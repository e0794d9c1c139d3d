#pragma once
// The worker's view of a savable store.
#include <cstdint>

#include "framework/savable/data_source.h"

namespace Template::Scripts::Savable {

class ISavableContainer {
 public:
  virtual ~ISavableContainer() = default;
  // Raised by every save and delete; read from the worker thread.
  virtual uint64_t SavedTimes() const = 0;
  // A consistent copy of the content, taken under the store's exclusion:
  // every count matches its arrays.
  virtual Savable::DataSource DataSource() const = 0;
};

}  // namespace Template::Scripts::Savable
