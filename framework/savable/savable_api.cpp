/*
 * Keeps the store's content under one lock and counts its changes, so that a worker can copy the
 * content for the file while the game goes on using it. The typed calls pick the count,
 * identifiers and values of their kind and hand them to the templates Save, Remove or Get, which
 * take the lock and leave the array work to SavableAPIUtils. The change counter links the two
 * sides: the worker polls SavedTimes and, when it has grown, takes its copy through DataSource.
 */
#include "framework/savable/savable_api.h"

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "framework/savable/savable_api_utils.h"

namespace Template::Scripts::Savable {

SavableAPI::SavableAPI(SavableContext context, std::shared_ptr<IFileInterface> file)
    : _savable(std::move(context), std::move(file), *this) {
  _data.Clear();
  // The worker is not running yet, but its copy takes the same lock.
  Savable::DataSource loaded;
  _savable.ReadFile(loaded);
  {
    std::lock_guard lock(_lock);
    _data = std::move(loaded);
  }
  // Comes last because the new thread polls the store at once. savedTimes is still 0 here, equal
  // to the worker's remembered counter, so loading alone causes no write.
  _savable.StartAutoSave();
}

// Stops the worker while the fields it reads are still alive. After an explicit Dispose this
// second call writes nothing.
SavableAPI::~SavableAPI() { Dispose(); }

void SavableAPI::Dispose() { _savable.Dispose(); }

// Only new identifiers can be refused: with 65535 entries, saving one already present still
// overwrites it and raises the counter, while a new one changes neither content nor counter.
template <typename T>
void SavableAPI::Save(const char* kind, uint16_t& count, std::vector<uint16_t>& ids,
                      std::vector<T>& values, uint16_t id, const T& value) {
  std::lock_guard lock(_lock);
  if (!SavableAPIUtils::Update(count, ids, values, id, value)) {
    engine::LogError(fmt::format("SAVABLE: the {} kind is full ({} entries); id {} not saved", kind,
                                 SavableAPIUtils::kMaxCount, id));
    return;
  }
  // Raised inside the exclusion, after the change: a worker that reads the
  // new count is sure to copy the changed content.
  savedTimes.fetch_add(1);
}

template <typename T>
void SavableAPI::Remove(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values,
                        uint16_t id) {
  std::lock_guard lock(_lock);
  SavableAPIUtils::Delete(ids, values, count, id);
  savedTimes.fetch_add(1);
}

// The arrays are not const because an absent identifier is appended with its default; in a full
// kind nothing is appended and the default is still returned. Returning by value completes the
// copy before the lock is released.
template <typename T>
T SavableAPI::Get(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id,
                  const T& defaultValue) {
  std::lock_guard lock(_lock);
  return SavableAPIUtils::GetValue(count, ids, values, id, defaultValue);
}

void SavableAPI::SaveInt(uint16_t id, int32_t value) {
  Save("int", _data.CountInts, _data.IntIds, _data.Ints, id, value);
}
void SavableAPI::DeleteInt(uint16_t id) { Remove(_data.CountInts, _data.IntIds, _data.Ints, id); }
int32_t SavableAPI::GetInt(uint16_t id, int32_t defaultValue) {
  return Get(_data.CountInts, _data.IntIds, _data.Ints, id, defaultValue);
}

void SavableAPI::SaveUInt(uint16_t id, uint32_t value) {
  Save("unsigned int", _data.CountUInts, _data.UIntIds, _data.UInts, id, value);
}
void SavableAPI::DeleteUInt(uint16_t id) {
  Remove(_data.CountUInts, _data.UIntIds, _data.UInts, id);
}
uint32_t SavableAPI::GetUInt(uint16_t id, uint32_t defaultValue) {
  return Get(_data.CountUInts, _data.UIntIds, _data.UInts, id, defaultValue);
}

void SavableAPI::SaveLong(uint16_t id, int64_t value) {
  Save("long", _data.CountLong, _data.LongIds, _data.Longs, id, value);
}
void SavableAPI::DeleteLong(uint16_t id) {
  Remove(_data.CountLong, _data.LongIds, _data.Longs, id);
}
int64_t SavableAPI::GetLong(uint16_t id, int64_t defaultValue) {
  return Get(_data.CountLong, _data.LongIds, _data.Longs, id, defaultValue);
}

void SavableAPI::SaveULong(uint16_t id, uint64_t value) {
  Save("unsigned long", _data.CountULong, _data.ULongIds, _data.ULongs, id, value);
}
void SavableAPI::DeleteULong(uint16_t id) {
  Remove(_data.CountULong, _data.ULongIds, _data.ULongs, id);
}
uint64_t SavableAPI::GetULong(uint16_t id, uint64_t defaultValue) {
  return Get(_data.CountULong, _data.ULongIds, _data.ULongs, id, defaultValue);
}

void SavableAPI::SaveFloat(uint16_t id, float value) {
  Save("float", _data.CountFloat, _data.FloatIds, _data.Floats, id, value);
}
void SavableAPI::DeleteFloat(uint16_t id) {
  Remove(_data.CountFloat, _data.FloatIds, _data.Floats, id);
}
// Widening keeps the rounding of the single: a saved 0.1f comes back as about 0.10000000149, which
// does not equal the double 0.1.
double SavableAPI::GetFloat(uint16_t id, float defaultValue) {
  return static_cast<double>(Get(_data.CountFloat, _data.FloatIds, _data.Floats, id, defaultValue));
}

void SavableAPI::SaveDouble(uint16_t id, double value) {
  Save("double", _data.CountDouble, _data.DoubleIds, _data.Doubles, id, value);
}
void SavableAPI::DeleteDouble(uint16_t id) {
  Remove(_data.CountDouble, _data.DoubleIds, _data.Doubles, id);
}
double SavableAPI::GetDouble(uint16_t id, double defaultValue) {
  return Get(_data.CountDouble, _data.DoubleIds, _data.Doubles, id, defaultValue);
}

void SavableAPI::SaveString(uint16_t id, const std::string& value) {
  Save("string", _data.CountString, _data.StringIds, _data.Strings, id, value);
}
void SavableAPI::DeleteString(uint16_t id) {
  Remove(_data.CountString, _data.StringIds, _data.Strings, id);
}
std::string SavableAPI::GetString(uint16_t id, const std::string& defaultValue) {
  return Get(_data.CountString, _data.StringIds, _data.Strings, id, defaultValue);
}

void SavableAPI::SaveVector3(uint16_t id, Vector3 value) {
  Save("vector", _data.CountVector3, _data.Vector3Ids, _data.Vector3s, id, value);
}
void SavableAPI::DeleteVector(uint16_t id) {
  Remove(_data.CountVector3, _data.Vector3Ids, _data.Vector3s, id);
}
Vector3 SavableAPI::GetVector(uint16_t id) {
  return Get(_data.CountVector3, _data.Vector3Ids, _data.Vector3s, id, Vector3(0.0f));
}

// A snapshot in stored order. It includes identifiers that only a GetString added with its
// default.
std::vector<uint16_t> SavableAPI::GetAllIdsOfString() const {
  std::lock_guard lock(_lock);
  return _data.StringIds;
}

// Called for each write, by the worker or by the thread that disposes the store. Copying
// everything frees the lock before formatting and writing begin, so a save waits for a copy at
// most, not for the disk.
Savable::DataSource SavableAPI::DataSource() const {
  std::lock_guard lock(_lock);
  return _data;
}

}  // namespace Template::Scripts::Savable
