#pragma once
// The preference store: int, float and string values under string keys, kept
// in memory and written to <data-dir>/prefs.sqlite3.
//
// Every read names a default. A key holds one kind at a time; reading it as
// another kind gives the default, with one warning per key. The one exception:
// an int read of a float that holds a whole number gives that number, so that
// a counter left as 3.0 by a hand edit does not fall back to its default. Writes apply at once in
// memory; Commit() writes what changed since the last commit in one transaction (the engine calls
// it at the end of every frame), and does nothing when nothing changed. Checkpoint() folds the
// write-ahead log into the database (on pause and quit).
//
// The game reaches the store through the static face engine::Prefs; a
// PrefsStore is the object behind it, which tests may also build directly.
//
// Known limits: one process at a time is expected to write a store; a second
// writer waits a short moment for the lock and otherwise its commit fails and
// is retried on the next frame.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/status.h"

namespace engine {

enum class PrefKind { Int, Float, String };

// a + b, held at the ends of the int range instead of wrapping. Every counter
// the game stores goes up through this: a wrapped counter would be stored
// negative and the player's progress with it.
constexpr int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

std::string_view PrefKindName(PrefKind kind);  // "int", "float", "string"

class PrefsStore;

struct PrefsOpenResult {
  std::unique_ptr<PrefsStore> store;  // null when status is an error
  PlatformStatus status;
};

class PrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";

  // A store that lives in memory only (no file): for tests and for runs that
  // must not touch the disk.
  PrefsStore();
  ~PrefsStore();  // commits and closes
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Opens (or creates) <dir>/prefs.sqlite3 and loads every value. A damaged
  // file, or one whose schema we cannot write (a view called prefs, a table of
  // another shape, a trigger that refuses rows), is moved aside (never
  // deleted) with one error line and a fresh store is started. A missing,
  // unreadable or read-only directory, or a prefs file we may not write, gives
  // an error status naming the path: a store that cannot write would lose the
  // whole session's progress. Whether writing works is tried for real, with a
  // row put in and taken out again in one transaction.
  static PrefsOpenResult Open(const std::filesystem::path& dir);

  int GetInt(std::string_view key, int def) const;
  float GetFloat(std::string_view key, float def) const;
  std::string GetString(std::string_view key, std::string_view def) const;

  void SetInt(std::string_view key, int value);
  // A NaN is refused (with an error line): the database cannot hold it and
  // would store a null in its place.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the changed keys in one transaction. True when the store is in
  // step with its file afterwards (also when nothing had changed, or for an
  // in-memory store). On failure the changes stay pending for the next call.
  bool Commit();
  // Commits, then runs a full checkpoint of the write-ahead log.
  bool Checkpoint();
  // Commits and checkpoints, then lets go of the file. The values stay
  // readable; later writes stay in memory only.
  void Close();

  bool IsPersistent() const;  // backed by an open file
  bool IsDirty() const;       // changes waiting for Commit
  size_t Count() const;       // keys held
  // Every key with its value, sorted by key (a replay file starts from them).
  struct Entry {
    std::string key;
    PrefKind kind = PrefKind::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
  };
  std::vector<Entry> Entries() const;
  // Empty for an in-memory store.
  const std::filesystem::path& FilePath() const { return file_; }
  // Transactions written to the file since it was opened.
  uint64_t TransactionCount() const { return transactions_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::filesystem::path file_;
  uint64_t transactions_ = 0;
};

// The game's static face of the preference store. With no store opened or set
// it behaves as an in-memory store, so code and tests that never open a file
// still work (and write nothing to disk).
class Prefs {
 public:
  // Opens <dir>/prefs.sqlite3 and makes it the current store, owned by Prefs.
  // A store opened earlier is closed first. On error the current store is
  // left as it was.
  static PlatformStatus Open(const std::filesystem::path& dir);
  // Commits, checkpoints and drops the store opened with Open.
  static void Close();
  // Routes every call to `store` (borrowed; the caller keeps it alive), or
  // back to the opened or in-memory store with null. Meant for tests: a
  // static reset drops it, together with the in-memory values.
  static void Use(PrefsStore* store);
  static PrefsStore& Current();

  static int GetInt(std::string_view key, int def = 0) { return Current().GetInt(key, def); }
  static float GetFloat(std::string_view key, float def = 0.0f) {
    return Current().GetFloat(key, def);
  }
  static std::string GetString(std::string_view key, std::string_view def = "") {
    return Current().GetString(key, def);
  }
  static void SetInt(std::string_view key, int value) { Current().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) {
    Current().SetString(key, value);
  }
  static bool HasKey(std::string_view key) { return Current().HasKey(key); }
  static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
  static void DeleteAll() { Current().DeleteAll(); }
  static bool Commit() { return Current().Commit(); }
  static bool Checkpoint() { return Current().Checkpoint(); }
};

}  // namespace engine
