#include "platform/engine/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"

namespace engine {
namespace {

using Entries = std::vector<std::pair<std::string, PrefValue>>;

// Owns a fresh directory for as long as the object lives. Copying is disabled because two owners
// would each remove the same tree.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // and holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs_test_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    // The overload taking an error code reports a failed removal through ec instead of throwing,
    // which matters in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Only joins the names; neither the file nor the folders leading to it are created here.
  std::string file(std::string_view name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A second connection to the same file, to look at or hold the database behind the store's back.
class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    // Opened without the create flag, so the store's file must exist before a RawDb is made; a
    // missing file throws instead of leaving an empty database behind.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path);
  }
  // Closing rolls back an open transaction and drops its locks. Tests that hold a lock through a
  // unique_ptr rely on this when they call reset().
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs several statements separated by semicolons in order and stops at the first that fails.
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == 0; }
  // Returns the first column of the first row. The two marker strings make a failed query show up
  // as a readable mismatch in the caller's comparison.
  std::string firstText(const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string result = "<prepare failed>";
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK) {
      // The text belongs to the statement, so it is copied into result before the statement is
      // finalized.
      result = sqlite3_step(s) == SQLITE_ROW
                   ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                   : "<no row>";
    }
    // Finalizing a null statement does nothing, so this is also right after a failed prepare.
    sqlite3_finalize(s);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Keeps copies of what it is told, since a string_view argument need not outlive the callback. It
// must itself outlive the store's use of it.
struct RecordingObserver : PrefsObserver {
  Entries writes;
  std::vector<std::string> deletes;
  int erases = 0;
  std::vector<std::pair<bool, std::string>> commits;

  void onPrefWrite(std::string_view key, const PrefValue& v) override {
    writes.emplace_back(std::string(key), v);
  }
  void onPrefDelete(std::string_view key) override { deletes.emplace_back(key); }
  void onPrefErase() override { ++erases; }
  void onPrefCommit(bool ok, std::string_view error) override {
    commits.emplace_back(ok, std::string(error));
  }
};

class PrefsFileTest : public ::testing::Test {
 protected:
  // Declared before path because path's initializer calls dir.file(); members are initialized in
  // declaration order.
  TempDir dir;
  // The two folders do not exist in a new TempDir, so opening the store has to create them.
  std::string path = dir.file("nested/dirs/prefs.db");
};

TEST(PrefsTest, MissingKeysAndMismatchedTypesGiveTheDefault) {
  // Built without a path, this store has no file to fail on; flush() still succeeds on such a
  // store, as the frame test below shows.
  Prefs prefs;
  prefs.setInt("volume", 7);
  prefs.setInt("zero", 0);
  prefs.setString("name", "ada");
  prefs.setString("empty", "");

  struct Case {
    const char* key;
    bool present;
    int asInt;
    const char* asString;
  };
  // A stored 0 or empty string counts as present and must not be mistaken for a missing key.
  // Asking for the wrong type gives the default while hasKey stays true, and "Volume" shows that
  // keys are case-sensitive.
  const Case cases[] = {
      {"volume", true, 7, "dflt"},   {"zero", true, 0, "dflt"},      {"name", true, -1, "ada"},
      {"empty", true, -1, ""},       {"missing", false, -1, "dflt"}, {"", false, -1, "dflt"},
      {"Volume", false, -1, "dflt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(prefs.hasKey(c.key), c.present);
    EXPECT_EQ(prefs.getInt(c.key, -1), c.asInt);
    EXPECT_EQ(prefs.getString(c.key, "dflt"), c.asString);
  }
  // With no default passed, a type mismatch falls back to 0 or the empty string.
  EXPECT_EQ(prefs.getInt("name"), 0);
  EXPECT_EQ(prefs.getString("volume"), "");
}

// A key has one value of one type: after the string "one" is set, the int 1 is gone, and the other
// way round.
TEST(PrefsTest, WritingTheOtherTypeReplacesTheValue) {
  Prefs prefs;
  prefs.setInt("k", 1);
  prefs.setString("k", "one");
  EXPECT_EQ(prefs.getInt("k", -1), -1);
  EXPECT_EQ(prefs.getString("k"), "one");
  prefs.setInt("k", 2);
  EXPECT_EQ(prefs.getString("k", "none"), "none");
  EXPECT_EQ(prefs.entries(), (Entries{{"k", 2}}));
}

TEST(PrefsTest, EntriesAreSortedByKey) {
  Prefs prefs;
  prefs.setString("b", "2");
  prefs.setInt("c", 3);
  prefs.setInt("a", 1);
  prefs.setInt("B", 0);
  // Keys sort by byte value, so the capital B (66) comes before a (97).
  EXPECT_EQ(prefs.entries(), (Entries{{"B", 0}, {"a", 1}, {"b", std::string("2")}, {"c", 3}}));
}

TEST(PrefsTest, EndOfFrameCommitsOnlyFramesThatChangedSomething) {
  Prefs prefs;
  prefs.setInt("old", 1);
  ASSERT_TRUE(prefs.flush());
  RecordingObserver seen;
  prefs.setObserver(&seen);

  struct Frame {
    const char* name;
    std::function<void()> writes;
    bool commits;
  };
  const Frame frames[] = {
      {"nothing written", [] {}, false},
      {"several writes, one commit",
       [&] {
         prefs.setInt("a", 1);
         prefs.setString("b", "x");
         prefs.setInt("a", 2);
       },
       true},
      {"clean after a commit", [] {}, false},
      {"deleting a missing key", [&] { prefs.deleteKey("missing"); }, false},
      {"deleting a present key", [&] { prefs.deleteKey("old"); }, true},
      {"already flushed",
       [&] {
         prefs.setInt("c", 3);
         EXPECT_TRUE(prefs.flush());
       },
       false},
      {"erase", [&] { prefs.deleteAll(); }, true},
      {"erasing an empty store", [&] { prefs.deleteAll(); }, false},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    f.writes();
    EXPECT_EQ(prefs.endOfFrame(), f.commits);
    prefs.waitForWriter();
    EXPECT_FALSE(prefs.hasPendingChanges());
  }
  EXPECT_EQ(seen.writes, (Entries{{"a", 1}, {"b", std::string("x")}, {"a", 2}, {"c", 3}}));
  EXPECT_EQ(seen.deletes, std::vector<std::string>{"old"});
  EXPECT_EQ(seen.erases, 1);
  // One for each committing frame plus the explicit flush, all successful.
  ASSERT_EQ(seen.commits.size(), 4u);
  for (const auto& [ok, error] : seen.commits) EXPECT_TRUE(ok) << error;
  EXPECT_TRUE(prefs.flush()) << "nothing pending is not a failure";
  EXPECT_EQ(seen.commits.size(), 4u) << "and costs no commit";
}

TEST_F(PrefsFileTest, ReopenRestoresEveryValueExactly) {
  // Listed in key order so that it can be compared directly with entries(). The odd values catch
  // losses in storage: quotes in a key, the limits of int, bytes outside ASCII, and a NUL that
  // would cut a C string "a\0b" down to one byte.
  const Entries values = {
      {"", std::string("empty key")},
      {"'); DROP TABLE prefs; --", 1},
      {"big", std::string(100000, 'x')},
      {"max", INT_MAX},
      {"min", INT_MIN},
      {"nul", std::string("a\0b", 3)},
      {"utf8", std::string("h\xc3\xa9llo \xe2\x9c\x93")},
      {"zero", 0},
  };
  {
    Prefs prefs(path);
    ASSERT_TRUE(prefs.isOpen()) << prefs.lastError();
    for (const auto& [key, value] : values) {
      if (const int* i = std::get_if<int>(&value))
        prefs.setInt(key, *i);
      else
        prefs.setString(key, std::get<std::string>(value));
    }
    ASSERT_TRUE(prefs.flush()) << prefs.lastError();
  }
  Prefs reopened(path);
  EXPECT_TRUE(reopened.lastError().empty()) << reopened.lastError();
  EXPECT_EQ(reopened.entries(), values);
}

// Nothing calls flush here, so the values can only reach the file through the destructor.
TEST_F(PrefsFileTest, DestroyingTheStoreCommitsWhatIsPending) {
  {
    Prefs prefs(path);
    prefs.setInt("a", 1);
    prefs.setString("b", "two");
  }
  EXPECT_EQ(Prefs(path).entries(), (Entries{{"a", 1}, {"b", std::string("two")}}));
}

TEST_F(PrefsFileTest, DeletionsPersistAndEraseComesBeforeLaterWrites) {
  {
    Prefs prefs(path);
    prefs.setInt("a", 1);
    prefs.setInt("b", 2);
    prefs.setInt("c", 3);
    ASSERT_TRUE(prefs.flush());
    prefs.deleteKey("b");
    ASSERT_TRUE(prefs.flush());
  }
  {
    Prefs prefs(path);
    EXPECT_EQ(prefs.entries(), (Entries{{"a", 1}, {"c", 3}}));
    // All in one pending batch: the erase must not wipe the writes made after it.
    prefs.deleteAll();
    // This batch also turns "c" from an int into a string, so the old int must not come back on
    // reopening.
    prefs.setString("c", "back");
    prefs.setInt("d", 4);
    prefs.setInt("e", 5);
    // A key both written and deleted within one batch must leave no trace in the file.
    prefs.deleteKey("e");
    ASSERT_TRUE(prefs.flush());
  }
  {
    Prefs prefs(path);
    EXPECT_EQ(prefs.entries(), (Entries{{"c", std::string("back")}, {"d", 4}}));
    prefs.deleteAll();
    ASSERT_TRUE(prefs.flush());
  }
  EXPECT_TRUE(Prefs(path).entries().empty());
}

TEST_F(PrefsFileTest, ReadsComeFromMemoryNotTheFile) {
  Prefs prefs(path);
  prefs.setInt("a", 1);
  ASSERT_TRUE(prefs.flush());
  RawDb other(path);
  ASSERT_TRUE(other.exec("UPDATE prefs SET ivalue = 99 WHERE key = 'a'"));
  EXPECT_EQ(prefs.getInt("a"), 1);
  // A newly built store reads the file as it opens and so sees 99, while the first keeps the value
  // it has in memory.
  EXPECT_EQ(Prefs(path).getInt("a"), 99) << "the change behind its back did land";
}

TEST_F(PrefsFileTest, FailedCommitKeepsChangesPendingUntilARetrySucceeds) {
  Prefs prefs(path);
  RecordingObserver seen;
  prefs.setObserver(&seen);
  prefs.setInt("old", 1);
  prefs.setInt("a", 1);
  ASSERT_TRUE(prefs.flush());

  auto lock = std::make_unique<RawDb>(path);
  ASSERT_TRUE(lock->exec("BEGIN EXCLUSIVE"));
  prefs.deleteAll();
  prefs.setInt("a", 2);
  prefs.setString("b", "x");
  EXPECT_FALSE(prefs.flush());
  EXPECT_TRUE(prefs.endOfFrame()) << "the next frame hands it over again";
  prefs.setInt("a", 3);  // written while the writer has the failing batch: the newer value wins
  prefs.waitForWriter();
  ASSERT_EQ(seen.commits.size(), 3u);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_FALSE(seen.commits[i].first);
    EXPECT_FALSE(seen.commits[i].second.empty());
  }
  EXPECT_FALSE(prefs.lastError().empty());
  EXPECT_TRUE(prefs.hasPendingChanges());
  EXPECT_EQ(prefs.entries(), (Entries{{"a", 3}, {"b", std::string("x")}}));
  lock.reset();

  EXPECT_EQ(Prefs(path).entries(), (Entries{{"a", 1}, {"old", 1}})) << "nothing half-written";
  EXPECT_TRUE(prefs.endOfFrame());
  prefs.waitForWriter();
  EXPECT_TRUE(prefs.lastError().empty()) << prefs.lastError();
  EXPECT_TRUE(seen.commits.back().first);
  EXPECT_FALSE(prefs.hasPendingChanges());
  EXPECT_EQ(Prefs(path).entries(), (Entries{{"a", 3}, {"b", std::string("x")}}));
}

TEST(PrefsOpenFailureTest, UnusableFileKeepsWorkingInMemoryAndFailsEveryFlush) {
  TempDir dir;
  const std::string garbage(4096, '#');
  std::ofstream(dir.file("plain")) << "a regular file";
  std::ofstream(dir.file("garbage.db")) << garbage;
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"under a regular file", dir.file("plain/sub/prefs.db")},
      {"under /proc", "/proc/nonexistent/x"},
      {"a directory", dir.path().string()},
      {"not a database", dir.file("garbage.db")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Prefs prefs(c.path);
      RecordingObserver seen;
      prefs.setObserver(&seen);
      EXPECT_FALSE(prefs.isOpen());
      EXPECT_FALSE(prefs.lastError().empty());
      EXPECT_FALSE(prefs.flush()) << "even with nothing pending";
      prefs.setInt("a", 5);
      prefs.setString("b", "x");
      EXPECT_EQ(prefs.getInt("a"), 5);
      EXPECT_EQ(prefs.getString("b"), "x");
      EXPECT_FALSE(prefs.flush());
      EXPECT_TRUE(prefs.endOfFrame());
      prefs.waitForWriter();
      EXPECT_TRUE(prefs.hasPendingChanges());
      ASSERT_EQ(seen.commits.size(), 3u);
      for (const auto& [ok, error] : seen.commits) {
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
      }
    }
  }
  std::ifstream in(dir.file("garbage.db"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage)
      << "an unreadable file is reported, never overwritten";
}

// The causes of a failed open pass (a lock goes, a folder becomes usable): the next commit opens
// the file, shows what it holds under this session's changes, and saves them.
TEST_F(PrefsFileTest, AStoreThatCouldNotOpenOpensAtALaterCommit) {
  {
    Prefs earlier(path);
    earlier.setInt("level2", 1);
    earlier.setInt("level3", 1);
    earlier.setString("lang", "en");
  }
  auto lock = std::make_unique<RawDb>(path);  // another process holds the file exclusively
  ASSERT_TRUE(lock->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;"));
  Prefs prefs(path);
  EXPECT_FALSE(prefs.isOpen());
  EXPECT_NE(prefs.lastError().find(path), std::string::npos) << prefs.lastError();
  prefs.setInt("level3", 0);
  prefs.setInt("sound", 1);
  EXPECT_TRUE(prefs.endOfFrame());
  prefs.waitForWriter();
  EXPECT_FALSE(prefs.isOpen());
  EXPECT_TRUE(prefs.hasPendingChanges());
  lock.reset();

  EXPECT_TRUE(prefs.endOfFrame());
  prefs.setInt("late", 1);  // written while the writer opens the file: kept over what it holds
  prefs.waitForWriter();
  EXPECT_TRUE(prefs.isOpen());
  EXPECT_TRUE(prefs.lastError().empty()) << prefs.lastError();
  const Entries merged = {
      {"lang", std::string("en")}, {"late", 1}, {"level2", 1}, {"level3", 0}, {"sound", 1}};
  EXPECT_EQ(prefs.entries(), merged);
  EXPECT_TRUE(prefs.flush());
  EXPECT_EQ(Prefs(path).entries(), merged);
}

// When the file can be read but not written, its progress still shows from the start.
TEST_F(PrefsFileTest, AStoreThatCannotBeWrittenStillShowsWhatItHolds) {
  {
    // When this last connection closes, SQLite folds the log into the main file and deletes it,
    // which frees the name for the directory created below.
    Prefs earlier(path);
    earlier.setInt("level4", 1);
  }
  // Its log cannot be made, so neither a writer nor an ordinary reader gets in.
  std::filesystem::create_directory(path + "-wal");
  Prefs prefs(path);
  // isOpen() is false although the entries were loaded, so it cannot be used to tell whether there
  // is anything to read.
  EXPECT_FALSE(prefs.isOpen());
  EXPECT_EQ(prefs.entries(), (Entries{{"level4", 1}}));
  prefs.setInt("level5", 1);
  EXPECT_FALSE(prefs.flush());
  std::filesystem::remove(path + "-wal");
  EXPECT_TRUE(prefs.flush()) << prefs.lastError();
  EXPECT_EQ(Prefs(path).entries(), (Entries{{"level4", 1}, {"level5", 1}}));
}

// A locked file used to hold every frame up for the whole busy timeout.
TEST_F(PrefsFileTest, ACommitDoesNotWaitForAnotherProcesssLock) {
  Prefs prefs(path);
  prefs.setInt("a", 1);
  ASSERT_TRUE(prefs.flush());
  auto lock = std::make_unique<RawDb>(path);
  ASSERT_TRUE(lock->exec("BEGIN IMMEDIATE"));
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 20; ++frame) {
    prefs.setInt("a", frame);
    prefs.endOfFrame();
  }
  // Generous: twenty waits of even 50 ms each would take a second.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  prefs.waitForWriter();
  EXPECT_TRUE(prefs.hasPendingChanges());
  lock.reset();
  EXPECT_TRUE(prefs.flush()) << prefs.lastError();
  EXPECT_EQ(Prefs(path).getInt("a"), 19) << "nothing lost";
}

TEST_F(PrefsFileTest, AnIntegerOutsideTheIntRangeIsLeftOutAndNamed) {
  {
    Prefs earlier(path);
    earlier.setInt("level2", 1);
    earlier.setInt("level3", 1);
  }
  {
    RawDb raw(path);
    // SQLite integers have 64 bits, so this value is stored without an error although it is far
    // above the int limit of 2147483647.
    ASSERT_TRUE(raw.exec("UPDATE prefs SET ivalue = 99999999999 WHERE key = 'level3'"));
  }
  Prefs prefs(path);
  EXPECT_EQ(prefs.entries(), (Entries{{"level2", 1}}));
  // The store still opens and keeps the good key; the bad one is only listed as a problem.
  // readFile below treats the same value as fatal.
  ASSERT_EQ(prefs.loadProblems().size(), 1u);
  EXPECT_EQ(prefs.loadProblems()[0], path +
                                         ": key \"level3\" holds 99999999999, outside the int "
                                         "range; the key is left out");
  EXPECT_THROW(
      {
        try {
          Prefs::readFile(path);
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find("\"level3\" holds 99999999999"), std::string::npos)
              << e.what();
          // Rethrown so that EXPECT_THROW still sees the exception after its text has been
          // checked.
          throw;
        }
      },
      std::runtime_error);
}

// Reading a store for a run: what a killed game left in its write-ahead log counts, the file is
// not changed, and a file that is not a store is refused by name.
TEST_F(PrefsFileTest, ReadFileTakesTheLogAndRefusesWhatIsNotAStore) {
  Prefs live(path);  // still open: its commits sit in the log, not yet in the main file
  live.setInt("level6", 1);
  live.setString("lang", "zh");
  ASSERT_TRUE(live.flush());
  EXPECT_EQ(Prefs::readFile(path), (Entries{{"lang", std::string("zh")}, {"level6", 1}}));
  // A log that is still there and not empty shows that reading did not fold it into the main file.
  EXPECT_GT(std::filesystem::file_size(path + "-wal"), 0u) << "the reader left the log alone";

  std::ofstream(dir.file("text.db")) << std::string(4096, '#');
  {
    // A valid SQLite database without the prefs table. It uses sqlite3_open because that creates
    // the file, which RawDb does not.
    sqlite3* other = nullptr;
    sqlite3_open(dir.file("other.db").c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE scores(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
  }
  const std::pair<std::string, std::string> refused[] = {
      {dir.file("text.db"), "read: file is not a database"},
      {dir.file("missing.db"), "open: unable to open database file"},
      {dir.file("other.db"), "not a preferences store (it has no prefs table)"},
  };
  for (const auto& [file, why] : refused) {
    SCOPED_TRACE(file);
    try {
      Prefs::readFile(file);
      // A non-fatal failure, so the remaining files are still tried.
      ADD_FAILURE() << "read without an error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "cannot read preferences file " + file + ": " + why)
          << e.what();
    }
  }
}

// A store that cannot save fails at every frame that writes; the log says so once, without
// repeating itself, and once more when saving works again.
TEST(PrefsLogTest, AFailingStoreIsLoggedOnceAndAgainWhenItRecovers) {
  TempDir dir;
  std::ofstream(dir.file("plain")) << "a regular file where the folder should be";
  EngineSettings settings;
  settings.prefsPath = dir.file("plain/prefs.db");
  Engine e(settings);
  auto saveLines = [&] {
    std::vector<std::string> lines;
    for (const std::string& line : e.logLines())
      if (line.find("saved") != std::string::npos) lines.push_back(line);
    return lines;
  };
  for (int frame = 0; frame < 5; ++frame) {
    e.prefs().setInt("level2", frame);
    e.step(0.02f);
  }
  e.prefs().waitForWriter();
  const std::vector<std::string> once = saveLines();
  ASSERT_EQ(once.size(), 1u) << testing::PrintToString(once);
  EXPECT_EQ(
      once[0].rfind(
          "preferences not saved: cannot open preferences at " + settings.prefsPath + ": ", 0),
      0u)
      << once[0];
  std::filesystem::remove(dir.file("plain"));
  for (int frame = 0; frame < 3; ++frame) {
    e.prefs().setInt("level2", 7);
    e.step(0.02f);
  }
  e.prefs().waitForWriter();
  const std::vector<std::string> recovered = saveLines();
  ASSERT_EQ(recovered.size(), 2u) << testing::PrintToString(recovered);
  EXPECT_EQ(recovered[1], "preferences saved again");
  EXPECT_EQ(Prefs::readFile(settings.prefsPath), (Entries{{"level2", 7}}));
}

// The crash test's writer: frames of three related values, committed per frame. It reports 0
// once the store is open, then each n the store's writer has reported committed, through the
// pipe. Runs in the forked child, so no test macros here.
[[noreturn]] void runWriter(const std::string& path, int reportFd) {
  constexpr int kMaxFrames = 200000;  // stops on its own should the parent never kill it
  Prefs prefs(path);
  prefs.setWaitEachFrame(true);  // so that a report names exactly the n just committed
  int n = prefs.getInt("n");
  const int opened = 0;
  if (!prefs.isOpen() || write(reportFd, &opened, sizeof opened) != sizeof opened) _exit(3);
  for (int frame = 0; frame < kMaxFrames && prefs.isOpen(); ++frame) {
    ++n;
    prefs.setInt("n", n);
    prefs.setInt("check", n * 7);
    prefs.setString("s", std::to_string(n));
    if (prefs.endOfFrame() && !prefs.hasPendingChanges() &&
        write(reportFd, &n, sizeof n) != sizeof n)
      break;
  }
  _exit(3);
}

// Reads reports until `count` have come (or the pipe ends); returns the last one, or `last`.
int readReports(int fd, int count, int last) {
  // The count is tested before the read, so the loop does not block for a report beyond the number
  // asked for.
  for (int value = 0; count-- > 0 && read(fd, &value, sizeof value) == sizeof value;) last = value;
  return last;
}

// The kills are timed from what the writer reports rather than from the clock alone, so a busy
// machine that runs the writer slowly still sees kills at start-up, before the first commit and
// amid later ones.
TEST(PrefsCrashTest, KilledWriterLeavesAnIntactConsistentStore) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  // The fixed seed repeats the same phases and delays on each run; where the kills land still
  // depends on the machine.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> phase(0, 4), delayUs(0, 1500);
  int stored = 0, roundsWithCommits = 0, roundsWithout = 0;
  // The rounds share one file, so each writer starts from whatever the previous kill left.
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      runWriter(path, fds[1]);
    }
    // The parent must drop its copy of the write end, or the draining read further down would not
    // see the pipe end once the child is dead.
    close(fds[1]);
    // Phase 0: while it opens the store; 1: once open, before or amid the first commit;
    // above: after that many commits.
    const int p = phase(rng);
    int reported = 0;
    // The first report is the opening 0, so p = 1 waits for no commit and p = 3 waits for two.
    if (p > 0) reported = readReports(fds[0], p, reported);
    std::this_thread::sleep_for(std::chrono::microseconds(p == 1 ? 0 : delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting until the child is gone means its file locks are released before the store is opened
    // again.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Collects the reports sent between the last read and the kill, so that they count as promised
    // too.
    reported = readReports(fds[0], INT_MAX, reported);
    close(fds[0]);
    // A writer that ended by itself has exit status 3, which points to a failure to open or save
    // and not to the kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    if (std::filesystem::exists(path)) {  // a kill before the file was made leaves none
      ASSERT_EQ(RawDb(path).firstText("PRAGMA integrity_check"), "ok");
    }
    Prefs prefs(path);
    ASSERT_TRUE(prefs.isOpen()) << prefs.lastError();
    const int n = prefs.getInt("n");
    // The writer stores 1 or more, so a count of 0 can only mean that no frame was committed yet.
    ASSERT_EQ(prefs.hasKey("n"), n > 0);
    // All three values must come from the same frame: with n = 12, check is 84 and s is "12".
    ASSERT_EQ(prefs.getInt("check", -1), prefs.hasKey("n") ? n * 7 : -1);
    ASSERT_EQ(prefs.getString("s", "none"), prefs.hasKey("n") ? std::to_string(n) : "none");
    // n may be larger than the last report, because a kill can land after a commit but before its
    // report.
    ASSERT_GE(n, reported) << "a reported commit was lost";
    ASSERT_GE(n, stored) << "went backwards across rounds";
    // A round whose only report is the opening 0 counts as one without commits.
    if (reported > stored)
      ++roundsWithCommits;
    else
      ++roundsWithout;
    stored = n;
  }
  // Kills must have landed both before and amid commits for the checks above to mean anything.
  EXPECT_GT(roundsWithCommits, 10);
  EXPECT_GT(roundsWithout, 10);
}

}  // namespace
}  // namespace engine
