/*
 * Sends each analytics event to the engine trace on the calling thread and, when a file is set,
 * queues it as a JSON line for a writer thread. The queue, the two state flags and the failure
 * text are shared under one mutex; disk work happens outside it. One condition variable wakes the
 * writer, the other tells flush that nothing is queued or in flight. The writer only stores a
 * failure, and the next logEvent or flush passes it to the engine's log.
 */
#include "platform/analytics/analytics.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"

namespace analytics {
namespace {

void trace(engine::Engine& e, std::string_view event, std::string_view param,
           std::string_view value) {
  e.trace().emit(kTraceKind, {{"event", std::string(event)},
                              {"param", std::string(param)},
                              {"value", std::string(value)}});
}

}  // namespace

std::filesystem::path Logger::defaultFile(std::string_view app) {
  namespace fs = std::filesystem;
  const char* xdg = std::getenv("XDG_STATE_HOME");
  // A variable that is set but empty counts as unset.
  if (xdg && *xdg) return fs::path(xdg) / std::string(app) / "analytics.jsonl";
  const char* home = std::getenv("HOME");
  if (home && *home)
    return fs::path(home) / ".local" / "state" / std::string(app) / "analytics.jsonl";
  return fs::path(std::string(app)) / "analytics.jsonl";
}

Logger::Logger(engine::Engine& engine, std::optional<std::filesystem::path> file,
               std::uintmax_t limit)
    : engine_(engine), file_(std::move(file)), limit_(limit) {
  if (file_) writer_ = std::thread([this] { run(); });
}

Logger::~Logger() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the writer cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

void Logger::logEvent(std::string_view event, std::string_view param, std::string_view value) {
  trace(engine_, event, param, value);
  if (!file_) return;
  nlohmann::json line = {
      {"event", event}, {"param", param}, {"value", value}, {"frame", engine_.frame()}};
  {
    std::lock_guard lock(mutex_);
    // Invalid UTF-8 in a value must not cost the event: it is replaced, not thrown on.
    queue_.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  wake_.notify_one();
  reportFailure();
}

void Logger::flush() {
  if (!file_) return;
  {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: run() takes the lines out before writing them, and writing_
    // covers that gap.
    drained_.wait(lock, [this] { return queue_.empty() && !writing_; });
  }
  reportFailure();
}

void Logger::reportFailure() {
  std::string failure;
  {
    std::lock_guard lock(mutex_);
    if (failureReported_ || failure_.empty()) return;
    failureReported_ = true;
    // Copied so that logError runs without the lock held.
    failure = failure_;
  }
  engine_.logError("analytics: cannot write " + file_->string() + ": " + failure);
}

void Logger::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Stopping with lines still queued falls through to write them first; the thread ends on a
    // later pass.
    if (queue_.empty() && stopping_) return;
    std::deque<std::string> batch;
    batch.swap(queue_);
    writing_ = true;
    lock.unlock();
    writeBatch(batch);
    lock.lock();
    writing_ = false;
    if (queue_.empty()) drained_.notify_all();
  }
}

// Opens the file for each batch, so a file that becomes writable later is used again.
void Logger::writeBatch(std::deque<std::string>& batch) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (file_->has_parent_path()) fs::create_directories(file_->parent_path(), ec);
  std::uintmax_t adding = 0;
  for (const auto& line : batch) adding += line.size() + 1;
  // A player's disk is not the place for years of events: past its limit the file is set
  // aside as the one older file kept, and a new one begun.
  std::error_code sizeError;
  const std::uintmax_t size = fs::file_size(*file_, sizeError);
  // With a limit of 1000, a size of 950 and 60 bytes to add, 1010 exceeds it and the file is set
  // aside. An empty or missing file is never rotated, so an oversized batch still goes out whole.
  if (!sizeError && size > 0 && size + adding > limit_) {
    fs::path older = *file_;
    // Turns analytics.jsonl into analytics.1.jsonl.
    older.replace_extension(".1" + file_->extension().string());
    fs::rename(*file_, older, ec);
  }
  std::ofstream out(*file_, std::ios::app | std::ios::binary);
  for (const auto& line : batch) out << line << '\n';
  out.flush();
  if (out) return;
  std::lock_guard lock(mutex_);
  if (failure_.empty()) failure_ = ec ? ec.message() : "the file cannot be opened or written";
}

void logEvent(engine::Engine& engine, std::string_view event, std::string_view param,
              std::string_view value) {
  if (Logger* logger = engine.service<Logger>())
    logger->logEvent(event, param, value);
  else
    trace(engine, event, param, value);
}

}  // namespace analytics
