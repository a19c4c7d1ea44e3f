#pragma once
// The trace: every output of the game, in order, as flat records. The engine stamps each record
// with the frame number and both clocks; the headless runner writes them as JSON lines and tests
// count them.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using TraceValue = std::variant<bool, std::int64_t, double, std::string>;

struct TraceRecord {
  std::int64_t frame = 0;
  double gameTime = 0;
  double realTime = 0;
  std::string kind;
  std::vector<std::pair<std::string, TraceValue>> fields;

  const TraceValue* find(std::string_view key) const;
};

class Trace {
 public:
  using Listener = std::function<void(const TraceRecord&)>;
  using Stamp = std::function<void(TraceRecord&)>;

  void setStamp(Stamp stamp) { stamp_ = std::move(stamp); }
  // Records are kept only while keeping is on (the runner and tests turn it on; a player build
  // does not need the history).
  void setKeeping(bool keep) { keeping_ = keep; }
  void addListener(Listener l) { listeners_.push_back(std::move(l)); }
  // Whether a record would go anywhere; callers that build costly fields test this first.
  bool wanted() const { return keeping_ || !listeners_.empty(); }

  void emit(std::string_view kind,
            std::initializer_list<std::pair<std::string_view, TraceValue>> fields = {});
  const std::vector<TraceRecord>& records() const { return records_; }
  std::size_t count(std::string_view kind) const;
  void clear() { records_.clear(); }

 private:
  Stamp stamp_;
  bool keeping_ = true;
  std::vector<Listener> listeners_;
  std::vector<TraceRecord> records_;
};

}  // namespace engine
