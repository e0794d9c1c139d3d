#include "engine/platform/prefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <system_error>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "engine/core/statics.h"
#include "engine/platform/log.h"

// [SECTION] Values in memory
// [SECTION] The database connection
// [SECTION] Opening and moving a damaged file aside
// [SECTION] PrefsStore
// [SECTION] Prefs, the static face

namespace engine {
namespace fs = std::filesystem;

// [SECTION] Values in memory
namespace {

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The variant's index follows PrefKind.
using Value = std::variant<int, float, std::string>;
using ValueMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

PrefKind KindOf(const Value& v) { return static_cast<PrefKind>(v.index()); }

std::string Quoted(std::string_view key) { return "\"" + EscapeForLog(key) + "\""; }

}  // namespace

std::string_view PrefKindName(PrefKind kind) {
  switch (kind) {
    case PrefKind::Int:
      return "int";
    case PrefKind::Float:
      return "float";
    case PrefKind::String:
      return "string";
  }
  return "int";
}

// [SECTION] The database connection
namespace {

// Short: a second writer should not stall a frame for long. A commit that
// cannot get the lock is retried on the next frame.
constexpr int kBusyTimeoutMs = 50;

bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Failures that come from where the file lives (permissions, a read-only or
// full disk, another writer), not from what is in it. Such a file is the
// player's progress and stays where it is.
bool IsPlaceCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_NOLFS:
      return true;
    default:
      return false;
  }
}

// The open's write probe puts a row under this key and takes it out again in
// the same transaction, so it never shows in the file; the game has no key
// that starts with a control character.
constexpr std::string_view kProbeKey = "\x01write-probe";

struct Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Close(); }

  void Close() {
    for (sqlite3_stmt** s : {&begin, &commit, &rollback, &upsert, &remove, &removeAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
  int ErrorCode() const { return db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM; }

  bool Prepare(const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  }

  // Runs a one-shot statement and returns its first column of the first row
  // (empty when it returns none). Sets `ok` false on failure.
  std::string QueryText(const char* sql, bool& ok) {
    sqlite3_stmt* s = nullptr;
    std::string result;
    ok = sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK;
    if (ok) {
      int rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        if (text) result = reinterpret_cast<const char*>(text);
      } else if (rc != SQLITE_DONE) {
        ok = false;
      }
    }
    sqlite3_finalize(s);
    return result;
  }

  static bool StepDone(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
};

}  // namespace

// [SECTION] Opening and moving a damaged file aside
namespace {

enum class Outcome { Ok, Damaged, Failed };

struct Attempt {
  Outcome outcome = Outcome::Ok;
  std::string reason;
  std::vector<std::string> rowErrors;  // logged only once the file is accepted
};

Attempt Fail(Connection& c, std::string_view what) {
  Attempt a;
  a.outcome = IsDamageCode(c.ErrorCode()) ? Outcome::Damaged : Outcome::Failed;
  a.reason = fmt::format("{}: {}", what, c.Error());
  return a;
}

// Reads one row into `values`, or explains why the row is unusable. A bad row
// stays in the file untouched: only a later write of the same key replaces it.
void LoadRow(sqlite3_stmt* s, const std::string& file, ValueMap& values,
             std::vector<std::string>& errors) {
  if (sqlite3_column_type(s, 0) == SQLITE_NULL) {
    errors.push_back(fmt::format("PREFS: {}: a row has no key; ignored (kept in the file)", file));
    return;
  }
  std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                  static_cast<size_t>(sqlite3_column_bytes(s, 0)));
  const unsigned char* kindText = sqlite3_column_text(s, 1);
  std::string_view kind = kindText ? reinterpret_cast<const char*>(kindText) : "";
  int type = sqlite3_column_type(s, 2);
  auto bad = [&](std::string_view why) {
    errors.push_back(
        fmt::format("PREFS: {}: key {}: {}; ignored (kept in the file)", file, Quoted(key), why));
  };
  if (kind == "int") {
    if (type != SQLITE_INTEGER) return bad("value of kind int is not an integer");
    sqlite3_int64 v = sqlite3_column_int64(s, 2);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return bad("value of kind int is out of range");
    values.insert_or_assign(std::move(key), Value(std::in_place_index<0>, static_cast<int>(v)));
  } else if (kind == "float") {
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
      return bad("value of kind float is not a number");
    double v = sqlite3_column_double(s, 2);
    values.insert_or_assign(std::move(key), Value(std::in_place_index<1>, static_cast<float>(v)));
  } else if (kind == "string") {
    if (type != SQLITE_TEXT) return bad("value of kind string is not text");
    std::string v(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                  static_cast<size_t>(sqlite3_column_bytes(s, 2)));
    values.insert_or_assign(std::move(key), Value(std::in_place_index<2>, std::move(v)));
  } else {
    bad(fmt::format("kind \"{}\" is not int, float or string", EscapeForLog(kind, 16)));
  }
}

// A file that does not even start like a database is damaged: say so before
// the library opens it, so that nothing beside it (a log it would reset) is
// touched before it is moved aside.
bool LooksLikeDatabase(const fs::path& file) {
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  if (ec || size == 0) return true;                    // missing or empty: a new database
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with the terminator
  char head[sizeof kMagic] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(head, sizeof head);
  return in.gcount() == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
}

// Statements the store runs on every commit. They are prepared before the
// file is changed in any way, so that a prefs table we could not write (a
// view, no key constraint) is found while the file is still as it was found.
bool PrepareStatements(Connection& c) {
  return c.Prepare("BEGIN", &c.begin) && c.Prepare("COMMIT", &c.commit) &&
         c.Prepare("ROLLBACK", &c.rollback) &&
         c.Prepare(
             "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value",
             &c.upsert) &&
         c.Prepare("DELETE FROM prefs WHERE key = ?1", &c.remove) &&
         c.Prepare("DELETE FROM prefs", &c.removeAll);
}

// Writes a row of each kind and deletes it again, and commits: what every
// later commit will do. An empty transaction proves nothing (it writes
// nothing, so even a read-only file lets it through).
Attempt ProbeWrite(Connection& c) {
  int rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // Kept at the failure: a later bind clears the connection's message.
  std::string error = rc == SQLITE_OK ? std::string() : c.Error();
  auto step = [&](sqlite3_stmt* s) {
    if (rc != SQLITE_OK) return;
    int r = sqlite3_step(s);
    if (r != SQLITE_DONE && r != SQLITE_ROW) {
      rc = sqlite3_extended_errcode(c.db);
      error = c.Error();
    }
    sqlite3_reset(s);
  };
  sqlite3_bind_text(c.upsert, 1, kProbeKey.data(), static_cast<int>(kProbeKey.size()),
                    SQLITE_STATIC);
  sqlite3_bind_text(c.upsert, 2, "int", -1, SQLITE_STATIC);
  sqlite3_bind_int(c.upsert, 3, 1);
  step(c.upsert);
  sqlite3_bind_text(c.upsert, 2, "float", -1, SQLITE_STATIC);
  sqlite3_bind_double(c.upsert, 3, 0.5);
  step(c.upsert);
  sqlite3_bind_text(c.upsert, 2, "string", -1, SQLITE_STATIC);
  sqlite3_bind_text(c.upsert, 3, " ", -1, SQLITE_STATIC);
  step(c.upsert);
  sqlite3_clear_bindings(c.upsert);
  sqlite3_bind_text(c.remove, 1, kProbeKey.data(), static_cast<int>(kProbeKey.size()),
                    SQLITE_STATIC);
  step(c.remove);
  sqlite3_clear_bindings(c.remove);
  step(c.commit);
  if (rc == SQLITE_OK) return {};

  Attempt a;
  a.reason = error;
  if (!sqlite3_get_autocommit(c.db)) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (IsDamageCode(rc)) {
    a.outcome = Outcome::Damaged;
    a.reason = "cannot write: " + a.reason;
  } else if (IsPlaceCode(rc)) {
    a.outcome = Outcome::Failed;
    a.reason = "cannot write: " + a.reason;
  } else {
    // A constraint, a trigger or a column type of someone else's making.
    a.outcome = Outcome::Damaged;
    a.reason = "the prefs table refuses our rows: " + a.reason;
  }
  return a;
}

Attempt OpenDatabase(const fs::path& file, Connection& c, ValueMap& values) {
  const std::string label = file.string();
  std::error_code ec;
  // Not moved aside: whatever sits there is not a file of ours.
  auto type = fs::status(file, ec).type();
  if (type == fs::file_type::directory) return {Outcome::Failed, "it is a directory", {}};
  if (type != fs::file_type::not_found && type != fs::file_type::regular)
    return {Outcome::Failed, "it is not a regular file", {}};
  if (!LooksLikeDatabase(file)) return {Outcome::Damaged, "not a database file", {}};
  int rc =
      sqlite3_open_v2(label.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return Fail(c, "cannot open");
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, kBusyTimeoutMs);

  // Checks that only read come first, so a damaged file is moved aside as it
  // was found.
  bool ok = false;
  std::string check = c.QueryText("PRAGMA integrity_check", ok);
  if (!ok) return Fail(c, "cannot read the file");
  if (check != "ok") return {Outcome::Damaged, "integrity check failed", {}};
  // Names are case-blind in SQLite: a "PREFS" index would block our table.
  std::string kind = c.QueryText(
      "SELECT type FROM sqlite_schema WHERE lower(name) = 'prefs' AND type IN "
      "('table', 'view', 'index') ORDER BY type = 'table' DESC",
      ok);
  if (!ok) return Fail(c, "cannot read the file");
  if (!kind.empty() && kind != "table")
    return {Outcome::Damaged,
            fmt::format("prefs is a{} {}, not a table", kind == "index" ? "n" : "", kind),
            {}};
  if (kind == "table") {
    sqlite3_stmt* select = nullptr;
    bool readable = sqlite3_prepare_v2(c.db, "SELECT key, kind, value FROM prefs", -1, &select,
                                       nullptr) == SQLITE_OK;
    sqlite3_finalize(select);
    // A table of that name but another shape is not ours to read or change.
    if (!readable || !PrepareStatements(c)) {
      Attempt a = Fail(c, "the prefs table has another shape");
      a.outcome = Outcome::Damaged;
      return a;
    }
  }
  // SQLite quietly opens a file it may not write for reading only; every
  // commit of the session would then fail.
  if (sqlite3_db_readonly(c.db, "main") == 1)
    return {Outcome::Failed, "the file is read-only (the game must be able to write it)", {}};

  std::string mode = c.QueryText("PRAGMA journal_mode=WAL", ok);
  if (!ok) return Fail(c, "cannot switch to a write-ahead log");
  if (mode != "wal") {
    return {
        Outcome::Failed, "cannot keep a write-ahead log beside it (is the folder writable?)", {}};
  }
  if (sqlite3_exec(c.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(c, "cannot set synchronous mode");
  if (kind.empty()) {
    if (sqlite3_exec(c.db,
                     "CREATE TABLE IF NOT EXISTS prefs("
                     "key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
      return Fail(c, "cannot create the prefs table");
    if (!PrepareStatements(c)) return Fail(c, "cannot prepare statements");
  }
  // Find out now, not at the first commit, whether we may write at all.
  if (Attempt probe = ProbeWrite(c); probe.outcome != Outcome::Ok) return probe;

  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(c.db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr) !=
      SQLITE_OK)
    return Fail(c, "cannot read the prefs table");
  Attempt result;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW)
    LoadRow(select, label, values, result.rowErrors);
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return Fail(c, "cannot read the prefs table");
  return result;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path p = file;
  p += std::string(suffix);
  return p;
}

// Renames the file and its write-ahead log and shared-memory files to
// <file>.damaged-<n>[-wal|-shm], with the first n not in use. Returns the new
// name of the main file, or empty when the rename failed.
fs::path MoveAside(const fs::path& file, std::string& error) {
  std::error_code ec;
  fs::path target;
  for (int n = 1;; ++n) {
    target = WithSuffix(file, fmt::format(".damaged-{}", n));
    if (!fs::exists(target, ec) && !fs::exists(WithSuffix(target, "-wal"), ec)) break;
    if (n > 10000) {
      error = "too many damaged copies beside it";
      return {};
    }
  }
  fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (std::string_view side : {"-wal", "-shm"}) {
    fs::path from = WithSuffix(file, side);
    if (fs::exists(from, ec)) fs::rename(from, WithSuffix(target, side), ec);
  }
  return target;
}

}  // namespace

// [SECTION] PrefsStore

struct PrefsStore::Impl {
  ValueMap values;
  KeySet dirty;           // keys written or deleted since the last commit
  bool clearAll = false;  // DeleteAll since the last commit
  Connection conn;
  bool failing = false;  // the last commit failed; its error was logged
  KeySet kindWarned;     // keys whose int read met another kind; said once each

  void MarkDirty(std::string_view key) {
    if (conn.db && dirty.find(key) == dirty.end()) dirty.emplace(key);
  }

  void Write(std::string_view key, Value value) {
    auto it = values.find(key);
    if (it != values.end()) {
      if (it->second == value) return;  // unchanged: nothing to commit
      it->second = std::move(value);
    } else {
      values.emplace(std::string(key), std::move(value));
    }
    MarkDirty(key);
  }

  template <typename T>
  const T* Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
  }

  bool BindAndStep(const std::string& key, const Value* value) {
    sqlite3_stmt* s = value ? conn.upsert : conn.remove;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
      std::string_view kind = PrefKindName(KindOf(*value));
      sqlite3_bind_text(s, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
      switch (KindOf(*value)) {
        case PrefKind::Int:
          sqlite3_bind_int(s, 3, std::get<int>(*value));
          break;
        case PrefKind::Float:
          sqlite3_bind_double(s, 3, std::get<float>(*value));
          break;
        case PrefKind::String: {
          const std::string& text = std::get<std::string>(*value);
          sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
          break;
        }
      }
    }
    bool ok = Connection::StepDone(s);
    sqlite3_clear_bindings(s);
    return ok;
  }
};

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}

PrefsStore::~PrefsStore() { Close(); }

PrefsOpenResult PrefsStore::Open(const fs::path& dir) {
  PrefsOpenResult result;
  std::error_code ec;
  auto st = fs::status(dir, ec);
  if (!fs::exists(st)) {
    result.status =
        PlatformStatus::Error(fmt::format("PREFS: data directory {} does not exist", dir.string()));
    return result;
  }
  if (!fs::is_directory(st)) {
    result.status = PlatformStatus::Error(
        fmt::format("PREFS: data directory {} is not a directory", dir.string()));
    return result;
  }

  auto store = std::unique_ptr<PrefsStore>(new PrefsStore());
  const fs::path file = dir / kFileName;
  // Named from the start, so that every line about this store names its file.
  store->file_ = file;
  Impl& m = *store->impl_;
  Attempt a = OpenDatabase(file, m.conn, m.values);
  if (a.outcome == Outcome::Damaged) {
    m.conn.Close();
    m.values.clear();
    std::string moveError;
    fs::path aside = MoveAside(file, moveError);
    if (aside.empty()) {
      result.status = PlatformStatus::Error(
          fmt::format("PREFS: {} is damaged ({}) and could not be moved aside: {}", file.string(),
                      a.reason, moveError));
      return result;
    }
    LogError(fmt::format("PREFS: {} is damaged ({}); moved it to {} and started a fresh store",
                         file.string(), a.reason, aside.filename().string()));
    a = OpenDatabase(file, m.conn, m.values);
  }
  if (a.outcome != Outcome::Ok) {
    // Let go without the checkpoint a normal close runs: on a file we cannot
    // use it would only fail again, with a second line about the same fault.
    m.conn.Close();
    result.status =
        PlatformStatus::Error(fmt::format("PREFS: cannot use {}: {}", file.string(), a.reason));
    return result;
  }
  for (auto& line : a.rowErrors) LogError(line);
  result.store = std::move(store);
  return result;
}

int PrefsStore::GetInt(std::string_view key, int def) const {
  Impl& m = *impl_;
  auto it = m.values.find(key);
  if (it == m.values.end()) return def;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  // A whole number kept as a float (a hand edit, a tool) is still the
  // player's count; the default in its place would set progress back.
  if (const float* f = std::get_if<float>(&it->second);
      f && std::isfinite(*f) && std::trunc(*f) == *f && *f >= -2147483648.0f && *f < 2147483648.0f)
    return static_cast<int>(*f);
  if (m.kindWarned.insert(std::string(key)).second) {
    std::string where = file_.empty() ? std::string() : file_.string() + ": ";
    std::string held =
        KindOf(it->second) == PrefKind::Float ? "a float that is not a whole int" : "a string";
    LogWarning(fmt::format("PREFS: {}key {} holds {}, not an int; it reads as the default {}",
                           where, Quoted(key), held, def));
  }
  return def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  const float* v = impl_->Find<float>(key);
  return v ? *v : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
  const std::string* v = impl_->Find<std::string>(key);
  return v ? *v : std::string(def);
}

void PrefsStore::SetInt(std::string_view key, int value) {
  impl_->Write(key, Value(std::in_place_index<0>, value));
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    LogError(
        fmt::format("PREFS: refused to store NaN under key {}; the old value stays", Quoted(key)));
    return;
  }
  impl_->Write(key, Value(std::in_place_index<1>, value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  impl_->Write(key, Value(std::in_place_index<2>, std::string(value)));
}

bool PrefsStore::HasKey(std::string_view key) const {
  return impl_->values.find(key) != impl_->values.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return;
  impl_->values.erase(it);
  impl_->MarkDirty(key);
}

void PrefsStore::DeleteAll() {
  impl_->values.clear();
  impl_->dirty.clear();
  if (impl_->conn.db) impl_->clearAll = true;
}

bool PrefsStore::Commit() {
  Impl& m = *impl_;
  if (!m.conn.db || (m.dirty.empty() && !m.clearAll)) return true;

  bool ok = Connection::StepDone(m.conn.begin);
  if (ok && m.clearAll) ok = Connection::StepDone(m.conn.removeAll);
  for (auto it = m.dirty.begin(); ok && it != m.dirty.end(); ++it) {
    auto found = m.values.find(*it);
    ok = m.BindAndStep(*it, found == m.values.end() ? nullptr : &found->second);
  }
  if (ok) ok = Connection::StepDone(m.conn.commit);
  if (!ok) {
    std::string error = m.conn.Error();
    if (!sqlite3_get_autocommit(m.conn.db)) Connection::StepDone(m.conn.rollback);
    if (!m.failing) {
      LogError(fmt::format("PREFS: commit to {} failed: {}; will retry", file_.string(), error));
      m.failing = true;
    }
    return false;
  }
  if (m.failing) {
    Log(fmt::format("PREFS: commit to {} works again", file_.string()));
    m.failing = false;
  }
  m.dirty.clear();
  m.clearAll = false;
  ++transactions_;
  return true;
}

bool PrefsStore::Checkpoint() {
  if (!Commit()) return false;
  if (!impl_->conn.db) return true;
  int rc =
      sqlite3_wal_checkpoint_v2(impl_->conn.db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    LogWarning(fmt::format("PREFS: checkpoint of {} did not finish: {}", file_.string(),
                           impl_->conn.Error()));
    return false;
  }
  return true;
}

void PrefsStore::Close() {
  if (!impl_ || !impl_->conn.db) return;
  Checkpoint();
  if (impl_->failing || IsDirty()) {
    LogError(
        fmt::format("PREFS: closing {} with changes that could not be written", file_.string()));
  }
  impl_->conn.Close();
  impl_->dirty.clear();
  impl_->clearAll = false;
}

bool PrefsStore::IsPersistent() const { return impl_->conn.db != nullptr; }

bool PrefsStore::IsDirty() const { return !impl_->dirty.empty() || impl_->clearAll; }

size_t PrefsStore::Count() const { return impl_->values.size(); }

std::vector<PrefsStore::Entry> PrefsStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(impl_->values.size());
  for (const auto& [key, value] : impl_->values) {
    Entry e;
    e.key = key;
    e.kind = KindOf(value);
    if (const int* i = std::get_if<int>(&value)) e.intValue = *i;
    if (const float* f = std::get_if<float>(&value)) e.floatValue = *f;
    if (const std::string* s = std::get_if<std::string>(&value)) e.stringValue = *s;
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

// [SECTION] Prefs, the static face
namespace {

struct PrefsState {
  std::unique_ptr<PrefsStore> opened;
  std::unique_ptr<PrefsStore> memory = std::make_unique<PrefsStore>();
  PrefsStore* borrowed = nullptr;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// The opened store is the player's progress on disk and survives a reset; only
// what a test may have left behind goes.
TURF_STATIC_RESET({
  State().borrowed = nullptr;
  State().memory = std::make_unique<PrefsStore>();
});

}  // namespace

PlatformStatus Prefs::Open(const fs::path& dir) {
  // The new store must see what the old one still holds in memory.
  if (State().opened) State().opened->Commit();
  auto result = PrefsStore::Open(dir);
  if (!result.status) return result.status;
  Close();
  State().opened = std::move(result.store);
  return {};
}

void Prefs::Close() {
  if (State().opened) State().opened->Close();
  State().opened.reset();
}

void Prefs::Use(PrefsStore* store) { State().borrowed = store; }

PrefsStore& Prefs::Current() {
  auto& s = State();
  if (s.borrowed) return *s.borrowed;
  if (s.opened) return *s.opened;
  return *s.memory;
}

}  // namespace engine
