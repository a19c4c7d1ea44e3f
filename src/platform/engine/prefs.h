#pragma once
// Persistent preferences: int and string values per key, kept in memory and written to an
// SQLite file. Reads never touch the disk; writes collect as pending changes that the engine
// commits in one transaction at the end of any frame that wrote something. A store whose file
// cannot be opened keeps working in memory and reports every flush as failed.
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
  bool isOpen() const { return store_ != nullptr; }
  bool hasPendingChanges() const { return pendingClear_ || !pending_.empty(); }
  // Why the store could not be opened, or why the last commit failed; empty otherwise.
  const std::string& lastError() const { return lastError_; }
  const std::string& path() const { return path_; }

 private:
  struct Store;
  using ValueMap = std::map<std::string, PrefValue, std::less<>>;
  // A value to write, or nullopt to delete the key.
  using PendingMap = std::map<std::string, std::optional<PrefValue>, std::less<>>;

  void write(std::string_view key, PrefValue value);
  bool commitPending();

  std::string path_;
  std::unique_ptr<Store> store_;  // null when the file could not be opened
  std::string openError_;
  ValueMap values_;
  PendingMap pending_;
  bool pendingClear_ = false;  // applied before pending_, in the same transaction
  std::string lastError_;
  PrefsObserver* observer_ = nullptr;
};

}  // namespace engine
