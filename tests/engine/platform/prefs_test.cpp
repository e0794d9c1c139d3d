/*
 * Checks a key-value store kept in a SQLite file, mostly by writing through a store in a temporary
 * directory and reading the result back through the same store, a reopened one or a plain SQLite
 * connection. Set and delete calls change memory at once; Commit, Checkpoint, Close or the
 * destructor carries them to the file. For the damage tests a faulty file is built before Open,
 * and then the status, the log lines and the files left behind are compared. The last tests drive
 * the static Prefs, which forwards to a borrowed store, an opened one or one in memory.
 */
#include "engine/platform/prefs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/statics.h"
#include "engine/platform/log.h"
#include "engine/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using engine::PrefsStore;
using turf_test::InChild;
using turf_test::InChildWithoutRoot;
using turf_test::ReadAll;
using turf_test::TempDir;
using turf_test::WriteAll;

// A failed status is recorded with its message as a test failure, but does not end the test. The
// caller owns the store, and letting it go commits what is pending.
std::unique_ptr<PrefsStore> OpenOrDie(const fs::path& dir) {
  auto r = PrefsStore::Open(dir);
  EXPECT_TRUE(r.status) << r.status.Message();
  return std::move(r.store);
}

// A second, plain connection to the file, to see what really reached it.
class RawDb {
 public:
  explicit RawDb(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    // Waits up to a second for a lock held by the store before a statement fails as busy.
    sqlite3_busy_timeout(db_, 1000);
  }
  ~RawDb() { sqlite3_close(db_); }
  bool Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Gives the first column of the first row. "(none)" stands for a statement that does not
  // compile, a result with no row, and a NULL value alike.
  std::string Text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out = "(none)";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // Needed after a failed step as well, since an open statement would keep sqlite3_close from
    // closing the connection. Finalizing null does nothing.
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// ---------------------------------------------------------------------------
// Kinds

struct KindCase {
  const char* name;
  std::function<void(PrefsStore&)> write;
  // The three wanted values are what each getter returns for key "k" with the defaults -1, -1.0f
  // and "def". A default here means that the kind held does not match the getter.
  int wantInt;
  float wantFloat;
  std::string wantString;
};

TEST(PrefsStore, EachKindReadsBackAndOtherKindsGiveTheDefault) {
  const std::vector<KindCase> cases = {
      {"int", [](PrefsStore& s) { s.SetInt("k", 42); }, 42, -1.0f, "def"},
      {"float", [](PrefsStore& s) { s.SetFloat("k", 2.5f); }, -1, 2.5f, "def"},
      {"string", [](PrefsStore& s) { s.SetString("k", "level03"); }, -1, -1.0f, "level03"},
      // The last write decides the kind.
      {"int then string",
       [](PrefsStore& s) {
         s.SetInt("k", 1);
         s.SetString("k", " ");
       },
       -1, -1.0f, " "},
      {"string then float",
       [](PrefsStore& s) {
         s.SetString("k", "x");
         s.SetFloat("k", -0.25f);
       },
       -1, -0.25f, "def"},
      {"deleted",
       [](PrefsStore& s) {
         s.SetInt("k", 5);
         s.DeleteKey("k");
       },
       -1, -1.0f, "def"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A store made without Open has no file behind it, so each case starts empty and works in
    // memory only.
    PrefsStore store;
    c.write(store);
    EXPECT_EQ(store.GetInt("k", -1), c.wantInt);
    EXPECT_EQ(store.GetFloat("k", -1.0f), c.wantFloat);
    EXPECT_EQ(store.GetString("k", "def"), c.wantString);
    // The case name takes part in the check: only the one called "deleted" may leave the key
    // absent, so renaming it breaks the test.
    EXPECT_EQ(store.HasKey("k"), std::string(c.name) != "deleted");
  }
}

TEST(PrefsStore, RefusesNaNAndKeepsTheOldValue) {
  LogCapture log;
  PrefsStore store;
  store.SetFloat("Speed", 1.5f);
  store.SetFloat("Speed", std::nanf(""));
  EXPECT_EQ(store.GetFloat("Speed", 0.0f), 1.5f);
  EXPECT_EQ(log.Lines(LogLevel::Error),
            std::vector<std::string>{
                "PREFS: refused to store NaN under key \"Speed\"; the old value stays"});
}

// ---------------------------------------------------------------------------
// Persistence

TEST(PrefsStore, ValuesSurviveReopeningTheFile) {
  TempDir dir;
  {
    auto store = OpenOrDie(dir.path());
    store->SetInt("CurrentScene", 3);
    store->SetInt("Min", std::numeric_limits<int>::min());
    store->SetFloat("Volume", 0.1f);
    store->SetFloat("Far", std::numeric_limits<float>::infinity());
    // The length of 15 covers 14 bytes of text, with a NUL in the middle, plus the literal's own
    // closing NUL. Code that stops at a NUL, or trims one from the end, would give back a shorter
    // string.
    store->SetString("Name", std::string("gang\0leader \xc3\xa9", 15));
    store->SetString("Empty", "");
    store->SetInt("Gone", 9);
    ASSERT_TRUE(store->Commit());
    store->DeleteKey("Gone");  // committed by the destructor
  }
  auto store = OpenOrDie(dir.path());
  EXPECT_EQ(store->GetInt("CurrentScene", 1), 3);
  EXPECT_EQ(store->GetInt("Min", 0), std::numeric_limits<int>::min());
  EXPECT_EQ(store->GetFloat("Volume", 0), 0.1f);
  EXPECT_EQ(store->GetFloat("Far", 0), std::numeric_limits<float>::infinity());
  EXPECT_EQ(store->GetString("Name", ""), std::string("gang\0leader \xc3\xa9", 15));
  // An empty string is a stored value, not a missing key.
  EXPECT_TRUE(store->HasKey("Empty"));
  EXPECT_FALSE(store->HasKey("Gone"));
  // Six keys are left of the seven written: the delete of "Gone" was still pending when the first
  // store closed, and it reached the file.
  EXPECT_EQ(store->Count(), 6u);

  store->DeleteAll();
  store->SetInt("After", 1);
  // Close commits too: the wipe and the new key both reach the file without a call to Commit.
  store->Close();
  auto again = OpenOrDie(dir.path());
  EXPECT_EQ(again->Count(), 1u);
  EXPECT_EQ(again->GetInt("After", 0), 1);
}

TEST(PrefsStore, ValuesCrossProcessesEvenWhenTheWriterDiesAfterCommit) {
  TempDir dir;
  // The child commits and dies at once: no close, no checkpoint. What was
  // committed must be there for the next run.
  int status = InChild([&] {
    auto r = PrefsStore::Open(dir.path());
    // Each exit code names the step that failed: 2 for the open, 3 for the commit, 4 for a wrong
    // value read back.
    if (!r.status) return 2;
    r.store->SetInt("ConqueredState7", 1);
    r.store->SetString("Clan", "north");
    if (!r.store->Commit()) return 3;
    r.store->SetInt("NotCommitted", 1);
    // Skips destructors. A normal return would destroy the store, which commits on the way out,
    // and "NotCommitted" would then be in the file.
    std::_Exit(0);
  });
  ASSERT_EQ(status, 0);
  {
    auto store = OpenOrDie(dir.path());
    EXPECT_EQ(store->GetInt("ConqueredState7", 0), 1);
    EXPECT_EQ(store->GetString("Clan", " "), "north");
    EXPECT_FALSE(store->HasKey("NotCommitted"));
    // Left uncommitted on purpose: the end of this block destroys the store, which writes the
    // value before the second child looks for it.
    store->SetFloat("Back", 0.75f);
  }
  status = InChild([&] {
    auto r = PrefsStore::Open(dir.path());
    if (!r.status) return 2;
    return r.store->GetFloat("Back", 0) == 0.75f ? 0 : 4;
  });
  EXPECT_EQ(status, 0);
}

// ---------------------------------------------------------------------------
// Commits

TEST(PrefsStore, CommitWritesOnlyWhenSomethingChanged) {
  TempDir dir;
  auto store = OpenOrDie(dir.path());
  RawDb raw(store->FilePath());
  const fs::path wal = dir / "prefs.sqlite3-wal";

  EXPECT_TRUE(store->Commit());
  // A commit with nothing pending succeeds without opening a transaction.
  EXPECT_EQ(store->TransactionCount(), 0u);

  store->SetInt("Money", 10);
  // A set changes memory only, so a second connection sees no row until Commit.
  EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key='Money'"), "(none)");  // not yet
  EXPECT_TRUE(store->IsDirty());
  EXPECT_TRUE(store->Commit());
  EXPECT_EQ(store->TransactionCount(), 1u);
  EXPECT_EQ(raw.Text("SELECT kind || '=' || value FROM prefs WHERE key='Money'"), "int=10");

  // Taken after the first real commit. An equal size further down shows that the idle commits
  // appended nothing to the write-ahead log.
  const auto walSize = fs::file_size(wal);
  EXPECT_TRUE(store->Commit());
  store->SetInt("Money", 10);  // the same value again is no change
  EXPECT_FALSE(store->IsDirty());
  EXPECT_TRUE(store->Commit());
  EXPECT_EQ(store->TransactionCount(), 1u);
  EXPECT_EQ(fs::file_size(wal), walSize);

  // All 500 sets and the delete go out in one transaction, so the count rises from 1 to 2. The
  // table then holds 500 rows, because "Money" is gone.
  for (int i = 0; i < 500; ++i) store->SetInt("Key" + std::to_string(i), i);
  store->DeleteKey("Money");
  EXPECT_TRUE(store->Commit());
  EXPECT_EQ(store->TransactionCount(), 2u);
  EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), "500");
}

TEST(PrefsStore, FailedCommitKeepsChangesAndRetries) {
  TempDir dir;
  auto store = OpenOrDie(dir.path());
  RawDb other(store->FilePath());
  LogCapture log;
  const std::string file = store->FilePath().string();

  // BEGIN IMMEDIATE takes SQLite's single write lock at once, before any write, so the store's
  // commit cannot get it.
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));  // another writer holds the lock
  store->SetInt("Level", 4);
  EXPECT_FALSE(store->Commit());
  // The second failure in a row must add no log line: the check below expects exactly one for
  // both.
  EXPECT_FALSE(store->Commit());
  EXPECT_TRUE(store->IsDirty());
  EXPECT_EQ(store->GetInt("Level", 0), 4);
  EXPECT_EQ(log.Lines(LogLevel::Error),
            std::vector<std::string>{"PREFS: commit to " + file +
                                     " failed: database is locked; will retry"});

  // Ends the other transaction and frees the lock. The change kept in memory then goes through on
  // the next Commit, with no new SetInt.
  ASSERT_TRUE(other.Exec("COMMIT"));
  EXPECT_TRUE(store->Commit());
  EXPECT_FALSE(store->IsDirty());
  EXPECT_TRUE(log.Contains("PREFS: commit to " + file + " works again"));
  EXPECT_EQ(other.Text("SELECT value FROM prefs WHERE key='Level'"), "4");
}

TEST(PrefsStore, CheckpointFoldsTheLogIntoTheFile) {
  TempDir dir;
  auto store = OpenOrDie(dir.path());
  for (int i = 0; i < 200; ++i) store->SetString("S" + std::to_string(i), std::string(100, 'x'));
  // No Commit comes before this, so Checkpoint has to write the pending changes itself before it
  // folds the log in.
  ASSERT_TRUE(store->Checkpoint());
  EXPECT_FALSE(store->IsDirty());
  // Everything is in the main file now: a copy of it alone holds the data.
  fs::copy_file(store->FilePath(), dir / "copy.sqlite3");
  RawDb copy(dir / "copy.sqlite3");
  EXPECT_EQ(copy.Text("SELECT count(*) FROM prefs"), "200");
}

// ---------------------------------------------------------------------------
// Damaged files, bad rows, unusable directories

struct DamageCase {
  const char* name;
  // Runs before Open and leaves the faulty prefs.sqlite3 in the given directory.
  std::function<void(const fs::path& dir)> damage;
  std::string reason;  // empty: any reason
  // Faults found by reading keep the file byte for byte; those found by the
  // write probe come after the switch to a write-ahead log, so only the rows
  // are kept (one row "Level" = 4).
  bool sameBytes = true;
};

// A database file holding `sql` and one row "Level" = 4 in table `t` or prefs.
std::function<void(const fs::path&)> Schema(std::string sql) {
  // Captures the SQL by value, because the returned function runs long after Schema's own
  // parameter is gone. The connection closes when the function ends, before the store opens the
  // file.
  return [sql](const fs::path& d) {
    RawDb raw(d / "prefs.sqlite3");
    EXPECT_TRUE(raw.Exec(sql)) << sql;
  };
}

TEST(PrefsStore, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  const std::vector<DamageCase> cases = {
      {"not a database",
       [](const fs::path& d) {
         // SQLite files begin with a fixed header text, and 8192 letters G do not, so the file is
         // refused as no database at all.
         WriteAll(d / "prefs.sqlite3", std::string(8192, 'G'));
         // A log beside the damaged file has to move with it. Left in place, it would sit next to
         // the fresh database under the name SQLite looks for.
         WriteAll(d / "prefs.sqlite3-wal", "stale log");
       },
       "not a database file"},
      {"corrupt pages",
       [](const fs::path& d) {
         {
           // The inner block closes the store first, so that all the rows are in the main file
           // before its bytes are overwritten.
           auto s = OpenOrDie(d);
           for (int i = 0; i < 500; ++i)
             s->SetString("K" + std::to_string(i), std::string(90, 'v'));
         }
         // Opening for both in and out keeps the existing bytes; out alone would empty the file.
         std::fstream f(d / "prefs.sqlite3", std::ios::in | std::ios::out | std::ios::binary);
         // Leaves the first 4096 bytes alone, so the file still starts with a valid SQLite header
         // and the damage lies further in. The junk covers bytes 4096 to 16383.
         f.seekp(4096);
         std::string junk(3 * 4096, '\xab');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       },
       ""},
      {"table of another shape",
       [](const fs::path& d) {
         RawDb raw(d / "prefs.sqlite3");
         raw.Exec("CREATE TABLE prefs(a, b)");
       },
       "the prefs table has another shape: no such column: key"},
      // Each of these used to exit 2 on every start and was never set aside.
      {"prefs is a view",
       Schema("CREATE TABLE t(key, kind, value); INSERT INTO t VALUES('Level', 'int', 4);"
              "CREATE VIEW prefs AS SELECT key, kind, value FROM t"),
       "prefs is a view, not a table"},
      {"an index called prefs", Schema("CREATE TABLE t(key); CREATE INDEX PREFS ON t(key)"),
       "prefs is an index, not a table"},
      {"key without a unique constraint",
       Schema("CREATE TABLE prefs(key TEXT, kind TEXT NOT NULL, value)"),
       "the prefs table has another shape: ON CONFLICT clause does not match any PRIMARY KEY "
       "or UNIQUE constraint"},
      {"trigger that refuses rows",
       Schema("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);"
              "INSERT INTO prefs VALUES('Level', 'int', 4);"
              "CREATE TRIGGER no_rows BEFORE INSERT ON prefs BEGIN "
              "SELECT RAISE(ABORT, 'read only by design'); END"),
       "the prefs table refuses our rows: read only by design", false},
      {"strict table that takes only ints",
       Schema("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value INTEGER) "
              "STRICT; INSERT INTO prefs VALUES('Level', 'int', 4)"),
       "the prefs table refuses our rows: cannot store REAL value in INTEGER column prefs.value",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.damage(dir.path());
    // Read before Open, which moves the file and may change it.
    const std::string before = ReadAll(dir / "prefs.sqlite3");
    const std::string file = (dir / "prefs.sqlite3").string();

    LogCapture log;
    auto r = PrefsStore::Open(dir.path());
    ASSERT_TRUE(r.status) << r.status.Message();
    auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    const std::string head = "PREFS: " + file + " is damaged (";
    // Each case has its own directory, so the first free number is always 1.
    const std::string tail = "); moved it to prefs.sqlite3.damaged-1 and started a fresh store";
    EXPECT_EQ(errors[0].substr(0, head.size()), head);
    EXPECT_EQ(errors[0].substr(errors[0].size() - tail.size()), tail);
    // SQLite's wording for corrupt pages is not pinned down; that case checks only the start and
    // end of the line.
    if (!c.reason.empty()) {
      EXPECT_EQ(errors[0], head + c.reason + tail);
    }

    // Nothing is lost: the old bytes are kept under the new name.
    if (c.sameBytes) {
      // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files in full on a
      // mismatch.
      EXPECT_TRUE(ReadAll(dir / "prefs.sqlite3.damaged-1") == before);
    } else {
      RawDb aside(dir / "prefs.sqlite3.damaged-1");
      // Reads the row through SQLite, since the bytes may differ here. "Level=4" also shows that
      // no row of the write probe stayed behind.
      EXPECT_EQ(aside.Text("SELECT group_concat(key || '=' || value) FROM prefs"), "Level=4");
    }
    if (std::string(c.name) == "not a database") {
      EXPECT_EQ(ReadAll(dir / "prefs.sqlite3.damaged-1-wal"), "stale log");
    }

    EXPECT_EQ(r.store->Count(), 0u);
    r.store->SetInt("Fresh", 1);
    // Destroying the store commits "Fresh" and closes the file before the next line opens it
    // again.
    r.store.reset();
    EXPECT_EQ(OpenOrDie(dir.path())->GetInt("Fresh", 0), 1);
  }
}

TEST(PrefsStore, SecondDamagedFileGetsTheNextFreeName) {
  TempDir dir;
  WriteAll(dir / "prefs.sqlite3", std::string(4096, 'A'));
  // The returned store is a temporary, so it is closed by the end of this statement and the next
  // line can remove the file.
  ASSERT_TRUE(PrefsStore::Open(dir.path()).status);
  // Takes away the fresh database that the first Open made, so that a second damaged file can
  // stand in its place.
  fs::remove(dir / "prefs.sqlite3");
  WriteAll(dir / "prefs.sqlite3", std::string(4096, 'B'));
  LogCapture log;
  ASSERT_TRUE(PrefsStore::Open(dir.path()).status);
  // The first file set aside is not overwritten: with damaged-1 taken, the second becomes
  // damaged-2.
  EXPECT_TRUE(ReadAll(dir / "prefs.sqlite3.damaged-1") == std::string(4096, 'A'));
  EXPECT_TRUE(ReadAll(dir / "prefs.sqlite3.damaged-2") == std::string(4096, 'B'));
}

TEST(PrefsStore, BadRowsAreSkippedWithOneLineEachAndKeptInTheFile) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  {
    RawDb raw(file);
    // The value column has no type, so SQLite keeps each value as it was given: 'abc' stays text
    // and 5000000000 stays an integer too big for an int.
    raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)");
    raw.Exec(
        "INSERT INTO prefs VALUES ('Good','int',7), ('Text','int','abc'), "
        "('Big','int',5000000000), ('Odd','blob',1), ('Num','string',5), "
        "('Whole','float',3), ('Bad\nKey','float','x'), ('Label','string','x')");
  }
  LogCapture log;
  auto store = OpenOrDie(dir.path());
  const std::string f = file.string();
  // The whole list is compared, so order counts and the three good rows must add nothing. The
  // newline in "Bad\nKey" shows up as \x0a, which keeps its message on one line.
  EXPECT_EQ(
      log.Lines(LogLevel::Error),
      (std::vector<std::string>{
          "PREFS: " + f +
              ": key \"Text\": value of kind int is not an integer; ignored (kept in the file)",
          "PREFS: " + f +
              ": key \"Big\": value of kind int is out of range; ignored (kept in the file)",
          "PREFS: " + f +
              ": key \"Odd\": kind \"blob\" is not int, float or string; ignored (kept in the "
              "file)",
          "PREFS: " + f +
              ": key \"Num\": value of kind string is not text; ignored (kept in the file)",
          "PREFS: " + f +
              ": key \"Bad\\x0aKey\": value of kind float is not a number; ignored (kept in the "
              "file)",
      }));
  EXPECT_EQ(store->GetInt("Good", 0), 7);
  // The row holds the integer 3 under kind float. That is accepted as 3.0, and as a whole number
  // it can be read as an int too.
  EXPECT_EQ(store->GetFloat("Whole", 0), 3.0f);
  EXPECT_EQ(store->GetInt("Whole", 1), 3);
  EXPECT_FALSE(store->HasKey("Text"));
  // Unlike the skipped rows, "Label" did load. Only reading it as an int gives the default, with a
  // warning rather than an error.
  EXPECT_EQ(store->GetInt("Label", 1), 1);
  EXPECT_EQ(log.Lines(LogLevel::Warning),
            std::vector<std::string>{"PREFS: " + f +
                                     ": key \"Label\" holds a string, not an int; it reads as "
                                     "the default 1"});
  store->SetInt("Other", 1);
  store->Close();
  RawDb raw(file);
  // Eight rows from the start plus "Other" make nine, so the commit did not delete the rows that
  // were skipped on loading.
  EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), "9");
}

TEST(PrefsStore, UnusableDirectoryGivesAnErrorNamingThePath) {
  TempDir dir;
  const fs::path readOnly = dir / "ro";
  fs::create_directories(readOnly);
  // Without the write bit, an ordinary user cannot create a file in this directory, so SQLite
  // cannot make the database.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  // Permission bits do not stop root; /proc refuses new files to everyone.
  const fs::path locked = geteuid() == 0 ? fs::path("/proc") : readOnly;
  const fs::path missing = dir / "missing";
  WriteAll(dir / "plain", "x");

  struct Case {
    fs::path path;
    std::string message;
  };
  const std::vector<Case> cases = {
      {missing, "PREFS: data directory " + missing.string() + " does not exist"},
      {dir / "plain", "PREFS: data directory " + (dir / "plain").string() + " is not a directory"},
      {locked, "PREFS: cannot use " + (locked / "prefs.sqlite3").string() +
                   ": cannot open: unable to open database file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    LogCapture log;
    auto r = PrefsStore::Open(c.path);
    EXPECT_FALSE(r.status);
    EXPECT_EQ(r.store, nullptr);
    EXPECT_EQ(r.status.Message(), c.message);
    // The status is the one line: a failed open used to add "checkpoint of  did
    // not finish", without even the file's name.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().line;
  }
  fs::permissions(readOnly, fs::perms::owner_all);
}

TEST(PrefsStore, FileThatIsNotAFileIsAnErrorAndStaysWhereItIs) {
  TempDir dir;
  fs::create_directory(dir / "prefs.sqlite3");
  // The file inside shows later that the directory was neither replaced nor emptied.
  WriteAll(dir / "prefs.sqlite3" / "keep", "x");
  auto r = PrefsStore::Open(dir.path());
  EXPECT_FALSE(r.status);
  EXPECT_EQ(r.status.Message(),
            "PREFS: cannot use " + (dir / "prefs.sqlite3").string() + ": it is a directory");
  EXPECT_EQ(ReadAll(dir / "prefs.sqlite3" / "keep"), "x");
}

TEST(PrefsStore, ReadOnlyFileIsRefusedAtOpenAndLeftAsItWas) {
  // An empty transaction let a read-only file through, and every commit of
  // the session failed.
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  // The temporary store is destroyed at the end of this statement, which commits the value and
  // folds the log into the file.
  OpenOrDie(dir.path())->SetInt("TotalFinishedScenes", 7);
  ASSERT_FALSE(fs::exists(dir / "prefs.sqlite3-wal"));  // folded in at close
  // The child gives up root and still has to create files here. With the directory open to
  // everyone, only the file's own mode can be the cause of the refusal.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = ReadAll(file);

  // Root ignores permission bits, so the open has to run without it. The child's log lives in its
  // own memory and comes back through said.txt.
  const int status = InChildWithoutRoot([&] {
    LogCapture log;
    auto r = PrefsStore::Open(dir.path());
    std::string said = r.status.Message() + "\n";
    // Adds whatever was logged to the status text, so the exact match below also shows that the
    // refused open logged nothing.
    for (const auto& e : log.Entries()) said += e.line + "\n";
    WriteAll(dir / "said.txt", said);
    return r.status ? 1 : 0;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ReadAll(dir / "said.txt"),
            "PREFS: cannot use " + file.string() +
                ": the file is read-only (the game must be able to write it)\n");
  // A read-only file is not a damaged one: it must not be moved aside.
  EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3.damaged-1"));
  EXPECT_TRUE(ReadAll(file) == before);
  fs::permissions(file, fs::perms::owner_all);
  // With write access back, the old value is read, so the refusal cost nothing.
  EXPECT_EQ(OpenOrDie(dir.path())->GetInt("TotalFinishedScenes", 1), 7);
}

// ---------------------------------------------------------------------------
// Int reads of other kinds, counters

TEST(PrefsStore, IntReadOfAnotherKindWarnsOnceAndTakesAWholeFloat) {
  // A float 3.0 under a level counter read as the default 1: progress fell
  // back without a word.
  struct Case {
    const char* key;
    std::function<void(PrefsStore&)> write;
    // The result of GetInt with default 1. The float -2147483648 is exactly the lowest int and is
    // taken, while 2147483648 is one past the highest and gives 1.
    int want;
    const char* held;  // null: no warning
  };
  const std::vector<Case> cases = {
      {"Whole", [](PrefsStore& s) { s.SetFloat("Whole", 3.0f); }, 3, nullptr},
      {"Negative", [](PrefsStore& s) { s.SetFloat("Negative", -2.0f); }, -2, nullptr},
      {"Lowest", [](PrefsStore& s) { s.SetFloat("Lowest", -2147483648.0f); },
       std::numeric_limits<int>::min(), nullptr},
      {"Half", [](PrefsStore& s) { s.SetFloat("Half", 2.5f); }, 1,
       "a float that is not a whole int"},
      {"Huge", [](PrefsStore& s) { s.SetFloat("Huge", 2147483648.0f); }, 1,
       "a float that is not a whole int"},
      {"Far", [](PrefsStore& s) { s.SetFloat("Far", std::numeric_limits<float>::infinity()); }, 1,
       "a float that is not a whole int"},
      {"Text", [](PrefsStore& s) { s.SetString("Text", "3"); }, 1, "a string"},
  };
  PrefsStore store;
  // Every write comes before the capture starts, so the warnings collected below can only come
  // from reads.
  for (const auto& c : cases) c.write(store);
  LogCapture log;
  std::vector<std::string> want;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key, 1), c.want);
    EXPECT_EQ(store.GetInt(c.key, 1), c.want);  // the second read says nothing
    if (c.held) {
      want.push_back(fmt::format(
          "PREFS: key \"{}\" holds {}, not an int; it reads as the default 1", c.key, c.held));
    }
  }
  // Four of the seven cases warn, once each and in the order they were read, although every key
  // was read twice.
  EXPECT_EQ(log.Lines(LogLevel::Warning), want);
  EXPECT_EQ(store.GetFloat("Text", 0.5f), 0.5f);  // the other reads keep the plain rule
}

TEST(SaturatingAdd, StopsAtTheEndsOfTheIntRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int a, b, want;
  };
  // The sum of the lowest and highest int is -1, which fits, so operands at the limits alone must
  // not cause a clamp. The highest plus 1 stays at the highest.
  for (const Case& c : std::vector<Case>{{1, 1, 2},
                                         {kMax - 1, 1, kMax},
                                         {kMax, 1, kMax},
                                         {kMax, kMax, kMax},
                                         {kMin, -1, kMin},
                                         {kMin, kMax, -1},
                                         {-5, 3, -2}}) {
    EXPECT_EQ(engine::SaturatingAdd(c.a, c.b), c.want) << c.a << " + " << c.b;
  }
}

// ---------------------------------------------------------------------------
// The static face

TEST(Prefs, WithoutAStoreItKeepsValuesInMemoryUntilReset) {
  Prefs::SetInt("Haptic", 1);
  EXPECT_EQ(Prefs::GetInt("Haptic"), 1);
  EXPECT_FALSE(Prefs::Current().IsPersistent());
  // With no file to write to, a commit still reports success, so callers need no special case.
  EXPECT_TRUE(Prefs::Commit());
  // Statics outlive a single test; the reset drops the store in memory together with its values.
  engine::ResetAllStatics();
  EXPECT_FALSE(Prefs::HasKey("Haptic"));
}

TEST(Prefs, ForwardsToTheStoreInUseOrTheOpenedOne) {
  TempDir dir;
  PrefsStore borrowed;
  // Takes a plain pointer to a store that lives on this test's stack, so it has to be taken back
  // before the test ends.
  Prefs::Use(&borrowed);
  Prefs::SetString("Clan", "east");
  EXPECT_EQ(borrowed.GetString("Clan", ""), "east");
  // Null ends the loan. Prefs then falls back to a store that never saw "Clan", so nothing was
  // copied across.
  Prefs::Use(nullptr);
  EXPECT_FALSE(Prefs::HasKey("Clan"));

  ASSERT_TRUE(Prefs::Open(dir.path()));
  Prefs::SetInt("CurrentScene", 5);
  EXPECT_TRUE(Prefs::Checkpoint());
  Prefs::Close();
  // After Close the static face is back to an empty store in memory; the value is only in the
  // file.
  EXPECT_FALSE(Prefs::HasKey("CurrentScene"));

  // A failed open returns false and does not get in the way of the good one that follows.
  EXPECT_FALSE(Prefs::Open(dir / "missing"));
  ASSERT_TRUE(Prefs::Open(dir.path()));
  EXPECT_EQ(Prefs::GetInt("CurrentScene", 1), 5);
  // Closes the file while its directory still exists, and leaves no open store for later tests.
  Prefs::Close();
}

}  // namespace
