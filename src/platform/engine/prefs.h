#pragma once
// Persistent preferences: int and string values per key, kept in memory and written to an
// SQLite file. Reads never touch the disk; writes collect as pending changes that the engine hands,
// at the end of any frame that wrote something, to the store's writer thread, which commits them
// in one transaction; so no frame waits for the disk. A write counts as saved once the writer has
// reported its commit (the observer hears of it at a later frame's end). A commit never waits for
// another process's lock: it fails, its changes become pending again, and the next frame retries.
// A store whose file cannot be
// opened for writing shows what the file holds when it can still be read, keeps working in
// memory, and tries to open the file again at each commit; until then every flush fails.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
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
  // Waits for the writer and makes a last attempt to commit pending changes; the observer is not
  // told about it.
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

  // Hands all pending changes to the writer and waits until they are committed in one
  // transaction (for shutdown and explicit saves; frames use endOfFrame). On failure the changes
  // stay pending, so a later flush retries them. True when nothing was pending on an open store.
  bool flush();
  // Called by the engine once per frame: reports what the writer has finished since the last
  // frame, then hands it the pending changes, if any, without waiting. Returns whether it handed
  // a batch over.
  bool endOfFrame();
  // Blocks until the writer has finished every batch handed to it, and reports them.
  void waitForWriter();
  // Makes each endOfFrame wait for its own commit: a headless run's trace then does not depend on
  // how fast the disk is.
  void setWaitEachFrame(bool wait) { waitEachFrame_ = wait; }

  void setObserver(PrefsObserver* observer) { observer_ = observer; }
  // Whether the file is open for writing.
  bool isOpen() const { return open_; }
  // Changes not yet known to be committed: pending, or with the writer.
  bool hasPendingChanges() const {
    return pendingClear_ || !pending_.empty() || !inFlight_.empty();
  }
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

  struct Batch {
    bool clear = false;  // applied before changes, in the same transaction
    PendingMap changes;
    int busyTimeoutMs = 0;
  };
  struct Outcome {
    bool ok = false;
    std::string error;
    std::optional<ValueMap> reopened;  // what the file held, when this commit opened it
    std::vector<std::string> problems;
  };

  void write(std::string_view key, PrefValue value);
  void handOff(int busyTimeoutMs);
  void collect();
  void writerLoop();
  Outcome commitOnWriter(const Batch& batch);
  static void merge(Batch& into, const Batch& later);
  void setLoadProblems(const std::vector<std::string>& problems);

  const std::string path_;
  // Frame thread only.
  ValueMap values_;
  PendingMap pending_;
  bool pendingClear_ = false;   // applied before pending_, in the same transaction
  std::deque<Batch> inFlight_;  // handed to the writer, not yet reported; oldest first
  bool open_ = false;
  bool waitEachFrame_ = false;
  std::string lastError_;
  std::vector<std::string> loadProblems_;
  PrefsObserver* observer_ = nullptr;

  // Writer thread only, once it runs.
  std::unique_ptr<Store> store_;  // null when the file could not be opened

  // Shared, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Batch> queue_;  // not yet started by the writer
  std::deque<Outcome> done_;
  bool busy_ = false;  // the writer is committing a batch
  bool stalled_ =
      false;  // a commit failed: the writer waits until the frame takes the batches back
  bool stop_ = false;
  std::thread writer_;  // last, so it starts once everything above exists
};

}  // namespace engine
