#include "platform/engine/prefs.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

// A commit never waits for a lock another process holds: it fails at once, the changes stay
// pending and the next frame tries again, so a locked file costs a frame nothing. Opening may
// wait a little (once, at start-up), and so may the last commit as the store goes.
constexpr int kCommitBusyTimeoutMs = 0;
constexpr int kOpenBusyTimeoutMs = 200;
constexpr int kLastCommitBusyTimeoutMs = 1000;

// WAL with synchronous=FULL: a commit is one sequential append plus one fsync of the log, which
// is cheap enough to do on every frame that writes, and a commit that returned is on disk even
// across a power cut (NORMAL would only survive a process crash).
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);";

enum Kind : int { kIntKind = 0, kStringKind = 1 };

struct SqlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct StmtCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw SqlError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

Stmt prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
    fail(db, sql);
  return Stmt(s);
}

// Steps a statement that returns no rows and readies it for the next use.
void run(sqlite3* db, sqlite3_stmt* s, std::string_view what) {
  int rc = sqlite3_step(s);
  std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE) throw SqlError(std::string(what) + ": " + error);
}

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string columnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : "";
}

void createParentDirectories(const std::string& path) {
  if (path.empty() || path == ":memory:") return;
  auto parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) throw SqlError("cannot create directory " + parent.string() + ": " + ec.message());
}

// A URI for `path` that SQLite opens without locking or journal: the last way to read a store
// in a folder where not even the shared-memory file can be made.
std::string immutableUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* digits = "0123456789ABCDEF";
      uri += '%';
      uri += digits[static_cast<unsigned char>(c) >> 4];
      uri += digits[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

struct Prefs::Store {
  Db db;  // declared first so the statements are finalized before it closes
  Stmt begin, commit, rollback, clear, upsert, erase;
  bool writable = true;

  enum class Mode { kWrite, kRead, kReadImmutable };

  Store(const std::string& path, Mode mode, int busyTimeoutMs) : writable(mode == Mode::kWrite) {
    if (writable) createParentDirectories(path);
    sqlite3* raw = nullptr;
    const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                               : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    const std::string name = mode == Mode::kReadImmutable ? immutableUri(path) : path;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) fail(raw, "open");
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    if (!writable) return;
    if (sqlite3_exec(raw, kSetup, nullptr, nullptr, nullptr) != SQLITE_OK) fail(raw, "setup");
    begin = prepare(raw, "BEGIN IMMEDIATE");
    commit = prepare(raw, "COMMIT");
    rollback = prepare(raw, "ROLLBACK");
    clear = prepare(raw, "DELETE FROM prefs");
    upsert = prepare(raw,
                     "INSERT OR REPLACE INTO prefs(key, kind, ivalue, svalue) "
                     "VALUES(?1, ?2, ?3, ?4)");
    erase = prepare(raw, "DELETE FROM prefs WHERE key = ?1");
    sqlite3_busy_timeout(raw, kCommitBusyTimeoutMs);
  }

  // Reads every row into `values`. A row whose integer does not fit an int is left out and
  // described in `problems`.
  void load(ValueMap& values, std::vector<std::string>& problems) const {
    load(db.get(), values, problems);
  }

  static void load(sqlite3* db, ValueMap& values, std::vector<std::string>& problems) {
    Stmt select = prepare(db, "SELECT key, kind, ivalue, svalue FROM prefs");
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      std::string key = columnText(select.get(), 0);
      int kind = sqlite3_column_int(select.get(), 1);
      // Rows of a kind this build does not know are skipped.
      if (kind == kIntKind) {
        const sqlite3_int64 v = sqlite3_column_int64(select.get(), 2);
        if (v < INT_MIN || v > INT_MAX) {
          problems.push_back("key \"" + key + "\" holds " + std::to_string(v) +
                             ", outside the int range");
          continue;
        }
        values.emplace(std::move(key), static_cast<int>(v));
      } else if (kind == kStringKind) {
        values.emplace(std::move(key), columnText(select.get(), 3));
      }
    }
    if (rc != SQLITE_DONE) fail(db, "load");
  }

  void write(const std::string& key, const std::optional<PrefValue>& value) {
    if (!value) {
      bindText(erase.get(), 1, key);
      run(db.get(), erase.get(), "delete");
      return;
    }
    sqlite3_stmt* s = upsert.get();
    bindText(s, 1, key);
    if (const int* i = std::get_if<int>(&*value)) {
      sqlite3_bind_int(s, 2, kIntKind);
      sqlite3_bind_int(s, 3, *i);
    } else {
      sqlite3_bind_int(s, 2, kStringKind);
      bindText(s, 4, std::get<std::string>(*value));
    }
    run(db.get(), s, "write");
  }

  // Applies everything in one transaction. Re-applying after a commit whose outcome is unknown
  // is harmless: the pending changes are a full delta from the last known committed state.
  void apply(bool clearFirst, const PendingMap& pending) {
    run(db.get(), begin.get(), "begin");
    try {
      if (clearFirst) run(db.get(), clear.get(), "clear");
      for (const auto& [key, value] : pending) write(key, value);
      run(db.get(), commit.get(), "commit");
    } catch (const SqlError&) {
      if (!sqlite3_get_autocommit(db.get())) {
        sqlite3_step(rollback.get());
        sqlite3_reset(rollback.get());
      }
      throw;
    }
  }
};

Prefs::Prefs(std::string path) : path_(std::move(path)) {
  // Opening happens here, once, at start-up; from then on only the writer touches the file.
  try {
    store_ = std::make_unique<Store>(path_, Store::Mode::kWrite, kOpenBusyTimeoutMs);
    std::vector<std::string> problems;
    store_->load(values_, problems);
    setLoadProblems(problems);
    open_ = true;
  } catch (const SqlError& e) {
    store_.reset();
    lastError_ = "cannot open preferences at " + path_ + ": " + e.what();
    // Writing is impossible for now (a read-only folder, a full disk, another process's lock):
    // the progress kept so far still shows, and each commit tries to open for writing again.
    for (Store::Mode mode : {Store::Mode::kRead, Store::Mode::kReadImmutable}) {
      try {
        Store reader(path_, mode, kOpenBusyTimeoutMs);
        ValueMap values;
        std::vector<std::string> problems;
        reader.load(values, problems);
        values_ = std::move(values);
        setLoadProblems(problems);
        break;
      } catch (const SqlError&) {
        // the next way, or none: the store starts empty
      }
    }
  }
  writer_ = std::thread([this] { writerLoop(); });
}

std::vector<std::pair<std::string, PrefValue>> Prefs::readFile(const std::string& path) {
  const std::string where = "preferences file " + path;
  try {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Db source(raw);
    if (rc != SQLITE_OK) fail(raw, "open");
    sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
    // One consistent snapshot, the write-ahead log included, taken into memory.
    rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db copy(raw);
    if (rc != SQLITE_OK) fail(raw, "open");
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (!backup) fail(copy.get(), "read");
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw SqlError(std::string("read: ") + sqlite3_errstr(rc));
    Stmt table =
        prepare(copy.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    if (sqlite3_step(table.get()) != SQLITE_ROW)
      throw SqlError("not a preferences store (it has no prefs table)");
    ValueMap values;
    std::vector<std::string> problems;
    Store::load(copy.get(), values, problems);
    if (!problems.empty()) throw SqlError(problems.front());
    return {values.begin(), values.end()};
  } catch (const SqlError& e) {
    throw std::runtime_error("cannot read " + where + ": " + e.what());
  }
}

void Prefs::setLoadProblems(const std::vector<std::string>& problems) {
  loadProblems_.clear();
  for (const std::string& p : problems)
    loadProblems_.push_back(path_ + ": " + p + "; the key is left out");
}

int Prefs::getInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  const int* value = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return value ? *value : def;
}

std::string Prefs::getString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  const std::string* value = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return value ? *value : std::string(def);
}

bool Prefs::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::vector<std::pair<std::string, PrefValue>> Prefs::entries() const {
  return {values_.begin(), values_.end()};
}

void Prefs::setInt(std::string_view key, int value) {
  write(key, value);
}

void Prefs::setString(std::string_view key, std::string_view value) {
  write(key, std::string(value));
}

void Prefs::write(std::string_view key, PrefValue value) {
  auto it = values_.insert_or_assign(std::string(key), std::move(value)).first;
  pending_.insert_or_assign(it->first, it->second);
  if (observer_) observer_->onPrefWrite(it->first, it->second);
}

void Prefs::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  pending_.insert_or_assign(it->first, std::nullopt);
  values_.erase(it);
  if (observer_) observer_->onPrefDelete(key);
}

void Prefs::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  pending_.clear();
  pendingClear_ = true;
  if (observer_) observer_->onPrefErase();
}

Prefs::~Prefs() {
  observer_ = nullptr;
  waitForWriter();
  if (hasPendingChanges()) {
    handOff(kLastCommitBusyTimeoutMs);
    waitForWriter();
  }
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  writer_.join();
}

void Prefs::writerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || (!queue_.empty() && !stalled_); });
    if (stop_) return;
    Batch batch = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    Outcome outcome = commitOnWriter(batch);
    lock.lock();
    busy_ = false;
    // After a failure the batches still queued go back to the frame with this one, so that
    // they are retried together, in order.
    if (!outcome.ok) stalled_ = true;
    done_.push_back(std::move(outcome));
    wake_.notify_all();
  }
}

Prefs::Outcome Prefs::commitOnWriter(const Batch& batch) {
  Outcome outcome;
  if (!store_) {
    try {
      auto store = std::make_unique<Store>(path_, Store::Mode::kWrite, batch.busyTimeoutMs);
      ValueMap fromFile;
      store->load(fromFile, outcome.problems);
      outcome.reopened = std::move(fromFile);
      store_ = std::move(store);
    } catch (const SqlError& e) {
      outcome.error = "cannot open preferences at " + path_ + ": " + e.what();
      return outcome;
    }
  }
  try {
    sqlite3_busy_timeout(store_->db.get(), batch.busyTimeoutMs);
    store_->apply(batch.clear, batch.changes);
    outcome.ok = true;
  } catch (const SqlError& e) {
    outcome.error = "cannot save preferences at " + path_ + ": " + e.what();
  }
  return outcome;
}

void Prefs::merge(Batch& into, const Batch& later) {
  if (later.clear) {
    into.clear = true;
    into.changes = later.changes;
    return;
  }
  for (const auto& [key, value] : later.changes) into.changes.insert_or_assign(key, value);
}

void Prefs::handOff(int busyTimeoutMs) {
  Batch batch{pendingClear_, std::move(pending_), busyTimeoutMs};
  pending_.clear();
  pendingClear_ = false;
  {
    std::lock_guard lock(mutex_);
    // A batch the writer has not started yet takes this one in, so a slow disk costs one
    // transaction more rather than a growing queue.
    if (!queue_.empty() && !stalled_) {
      merge(queue_.back(), batch);
      queue_.back().busyTimeoutMs = busyTimeoutMs;
      merge(inFlight_.back(), batch);
      return;
    }
    queue_.push_back(batch);
  }
  inFlight_.push_back(std::move(batch));
  wake_.notify_all();
}

void Prefs::collect() {
  std::deque<Outcome> outcomes;
  bool stalled = false;
  {
    std::lock_guard lock(mutex_);
    outcomes.swap(done_);
    stalled = stalled_;
    if (stalled) queue_.clear();  // their copies in inFlight_ come back as pending below
  }
  for (Outcome& o : outcomes) {
    if (o.reopened) {
      // What the file holds, with this session's unsaved changes over it.
      ValueMap values = std::move(*o.reopened);
      Batch all;
      for (const Batch& b : inFlight_) merge(all, b);
      merge(all, Batch{pendingClear_, pending_, 0});
      if (all.clear) values.clear();
      for (const auto& [key, value] : all.changes) {
        if (value)
          values.insert_or_assign(key, *value);
        else
          values.erase(key);
      }
      values_ = std::move(values);
      setLoadProblems(o.problems);
      open_ = true;
    }
    if (o.ok) {
      inFlight_.pop_front();
      lastError_.clear();
    } else {
      Batch retry;
      for (const Batch& b : inFlight_) merge(retry, b);
      merge(retry, Batch{pendingClear_, std::move(pending_), 0});
      inFlight_.clear();
      pendingClear_ = retry.clear;
      pending_ = std::move(retry.changes);
      lastError_ = o.error;
    }
    if (observer_) observer_->onPrefCommit(o.ok, lastError_);
  }
  if (stalled) {
    {
      std::lock_guard lock(mutex_);
      stalled_ = false;
    }
    wake_.notify_all();
  }
}

void Prefs::waitForWriter() {
  {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stalled_ || (queue_.empty() && !busy_); });
  }
  collect();
}

bool Prefs::flush() {
  waitForWriter();
  if (open_ && !hasPendingChanges()) return true;
  // A store that is not open tries to open even with nothing to write.
  handOff(kCommitBusyTimeoutMs);
  waitForWriter();
  return open_ && !hasPendingChanges();
}

bool Prefs::endOfFrame() {
  collect();
  if (!pendingClear_ && pending_.empty()) return false;
  handOff(kCommitBusyTimeoutMs);
  if (waitEachFrame_) waitForWriter();
  return true;
}

}  // namespace engine
