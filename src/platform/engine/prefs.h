#pragma once
// Persistent preferences: int and string values per key, kept in memory and written to an
// SQLite file. Reads never touch the disk; writes collect as pending changes that the engine
// commits in one transaction at the end of any frame that wrote something. A commit never waits
// for another process's lock: it fails, and the next frame retries. A store whose file cannot be
// opened for writing shows what the file holds when it can still be read, keeps working in
// memory, and tries to open the file again at each commit; until then every flush fails.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<int, std::string>;

// Lets the engine put writes and commits into its trace and errors into its debug log.
struct PrefsObserver {
  virtual void onPrefWrite(std::string_view key, const PrefValue& v) = 0;
  virtual void onPrefDelete(std::string_view /*key*/) {}
  virtual void onPrefErase() = 0;  // deleteAll
  virtual void onPrefCommit(bool ok, std::string_view error) = 0;
  virtual ~PrefsObserver() = default;
};

class Prefs {
 public:
  // Opens or creates the database at path (creating missing parent directories) and loads every
  // entry. ":memory:" gives a store that lives as long as this object.
  explicit Prefs(std::string path = ":memory:");
  // Makes a last attempt to commit pending changes; the observer is not told about it.
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Every entry of the store at `path`, sorted by key, its write-ahead log included, without
  // changing the file. Throws std::runtime_error naming the file for a file that is not a store
  // or a row that does not fit.
  static std::vector<std::pair<std::string, PrefValue>> readFile(const std::string& path);

  // A key holds one type: reading it as the other type gives the default.
  int getInt(std::string_view key, int def = 0) const;
  std::string getString(std::string_view key, std::string_view def = {}) const;
  bool hasKey(std::string_view key) const;
  std::vector<std::pair<std::string, PrefValue>> entries() const;  // sorted by key

  void setInt(std::string_view key, int value);
  void setString(std::string_view key, std::string_view value);
  // Deleting a missing key, or everything from an empty store, changes nothing and costs no
  // commit.
  void deleteKey(std::string_view key);
  void deleteAll();

  // Commits all pending changes in one transaction. On failure the changes stay pending, so a
  // later flush retries them. True when nothing was pending on an open store.
  bool flush();
  // Called by the engine once per frame: commits only if something is pending. Returns whether
  // a commit happened.
  bool endOfFrame();

  void setObserver(PrefsObserver* observer) { observer_ = observer; }
  // Whether the file is open for writing.
  bool isOpen() const { return store_ != nullptr; }
  bool hasPendingChanges() const { return pendingClear_ || !pending_.empty(); }
  // Why the store could not be opened, or why the last commit failed; empty otherwise.
  const std::string& lastError() const { return lastError_; }
  // Rows the last open of the file had to leave out (an integer outside the int range), each
  // described with the file and the key.
  const std::vector<std::string>& loadProblems() const { return loadProblems_; }
  const std::string& path() const { return path_; }

 private:
  struct Store;
  using ValueMap = std::map<std::string, PrefValue, std::less<>>;
  // A value to write, or nullopt to delete the key.
  using PendingMap = std::map<std::string, std::optional<PrefValue>, std::less<>>;

  void write(std::string_view key, PrefValue value);
  // Opens the file for writing and takes what it holds, under the changes still pending.
  bool openForWriting(int busyTimeoutMs);
  bool commitPending(int openBusyTimeoutMs);
  void setLoadProblems(const std::vector<std::string>& problems);

  std::string path_;
  std::unique_ptr<Store> store_;  // null when the file could not be opened
  std::string openError_;
  ValueMap values_;
  PendingMap pending_;
  bool pendingClear_ = false;  // applied before pending_, in the same transaction
  std::string lastError_;
  std::vector<std::string> loadProblems_;
  PrefsObserver* observer_ = nullptr;
};

}  // namespace engine
