#pragma once
// SavableAPI: a typed key-value store of eight kinds (int, unsigned int,
// long, unsigned long, float, double, string, 3-vector) under 16-bit
// identifiers, loaded once from one binary file and rewritten whole by its
// worker shortly after each change.
//
// All operations are for the main thread. The worker reads the store
// concurrently, so every change and the worker's copy share one exclusion.
// Longs hold timestamps as local ticks (framework/utils/date_time_ticks.h).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/savable/data_source.h"
#include "framework/savable/file_interface.h"
#include "framework/savable/savable_container.h"
#include "framework/savable/savable_thread.h"

namespace Template::Scripts::Savable {

class SavableAPI : public ISavableContainer {
 public:
  // Loads the file at context.SourceFilePath (none: an empty store) and
  // starts the worker.
  SavableAPI(SavableContext context, std::shared_ptr<IFileInterface> file);
  ~SavableAPI() override;
  SavableAPI(const SavableAPI&) = delete;
  SavableAPI& operator=(const SavableAPI&) = delete;

  // Stops the worker after writing the last changes.
  void Dispose();

  // Each save and each delete raises SavedTimes by one, even a delete of an
  // absent identifier. A Get of an absent identifier stores the default
  // without raising it: reading is not a change, and the entry reaches the
  // file with the next real one.
  void SaveInt(uint16_t id, int32_t value);
  void DeleteInt(uint16_t id);
  int32_t GetInt(uint16_t id, int32_t defaultValue);

  void SaveUInt(uint16_t id, uint32_t value);
  void DeleteUInt(uint16_t id);
  uint32_t GetUInt(uint16_t id, uint32_t defaultValue);

  void SaveLong(uint16_t id, int64_t value);
  void DeleteLong(uint16_t id);
  int64_t GetLong(uint16_t id, int64_t defaultValue);

  void SaveULong(uint16_t id, uint64_t value);
  void DeleteULong(uint16_t id);
  uint64_t GetULong(uint16_t id, uint64_t defaultValue);

  void SaveFloat(uint16_t id, float value);
  void DeleteFloat(uint16_t id);
  // The stored single, widened.
  double GetFloat(uint16_t id, float defaultValue);

  void SaveDouble(uint16_t id, double value);
  void DeleteDouble(uint16_t id);
  double GetDouble(uint16_t id, double defaultValue);

  void SaveString(uint16_t id, const std::string& value);
  void DeleteString(uint16_t id);
  std::string GetString(uint16_t id, const std::string& defaultValue);

  void SaveVector3(uint16_t id, Vector3 value);
  void DeleteVector(uint16_t id);
  Vector3 GetVector(uint16_t id);

  std::vector<uint16_t> GetAllIdsOfString() const;

  uint64_t SavedTimes() const override { return savedTimes.load(); }
  Savable::DataSource DataSource() const override;

 private:
  template <typename T>
  void Save(const char* kind, uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values,
            uint16_t id, const T& value);
  template <typename T>
  void Remove(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id);
  template <typename T>
  T Get(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id,
        const T& defaultValue);

  std::atomic<uint64_t> savedTimes{0};
  mutable std::mutex _lock;
  Savable::DataSource _data;
  SavableThread _savable;  // last: it reads the fields above while it runs
};

}  // namespace Template::Scripts::Savable
