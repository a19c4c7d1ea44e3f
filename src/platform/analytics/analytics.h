#pragma once
// The analytics logger: events with one string parameter (event name, parameter name, parameter
// value). Each event goes to the engine trace as "analytics" {event, param, value} at once, and
// is appended as one JSON line {"event","param","value","frame"} to a file in the user's state
// directory. The file is bounded: once it would pass its limit it becomes "<name>.1.jsonl"
// (replacing the one before), so the two together never hold much more than twice the limit.
//
// The file is written by a background thread from a queue: a frame only takes a lock to push a
// line, so a slow, full or missing disk never holds a frame up. A file that cannot be opened or
// written is reported once in the engine's error log (on the main thread, at the next event or
// flush after the writer found out), never per event; events keep reaching the trace.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace engine {
class Engine;
}

namespace analytics {

// The trace kind of an event, named once here: {event, param, value}.
inline constexpr std::string_view kTraceKind = "analytics";

class Logger {
 public:
  static constexpr std::uintmax_t kFileLimit = 1 << 20;

  // Events go to the trace and, when `file` is given, to that file (its folders are created),
  // which is rotated when a batch would take it past `limit` bytes.
  Logger(engine::Engine& engine, std::optional<std::filesystem::path> file,
         std::uintmax_t limit = kFileLimit);
  // Writes what is still queued, then stops the writer. Logs nothing: the engine may be going.
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  void logEvent(std::string_view event, std::string_view param, std::string_view value);
  // Waits until every queued line has been written (or has failed); reports a failure.
  void flush();

  const std::optional<std::filesystem::path>& file() const { return file_; }

  // $XDG_STATE_HOME/<app>/analytics.jsonl, or ~/.local/state/<app>/analytics.jsonl; a relative
  // "<app>/analytics.jsonl" when neither variable is set.
  static std::filesystem::path defaultFile(std::string_view app);

 private:
  void run();
  void writeBatch(std::deque<std::string>& batch);
  void reportFailure();

  engine::Engine& engine_;
  std::optional<std::filesystem::path> file_;
  std::uintmax_t limit_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<std::string> queue_;
  bool writing_ = false;
  bool stopping_ = false;
  std::string failure_;  // set by the writer, reported by the main thread
  bool failureReported_ = false;
  std::thread writer_;
};

// Logs through the installed Logger service; with none installed the event still reaches the
// trace, so game code never needs to test for one.
void logEvent(engine::Engine& engine, std::string_view event, std::string_view param,
              std::string_view value);

}  // namespace analytics
