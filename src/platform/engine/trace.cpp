/*
 * Builds a record for each emitted event, hands it to the listeners in the order they were added
 * and, while keeping is on, stores it for count and records.
 */
#include "platform/engine/trace.h"

#include <algorithm>

namespace engine {

const TraceValue* TraceRecord::find(std::string_view key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return &v;
  return nullptr;
}

void Trace::emit(std::string_view kind,
                 std::initializer_list<std::pair<std::string_view, TraceValue>> fields) {
  if (!keeping_ && listeners_.empty()) return;
  TraceRecord r;
  if (stamp_) stamp_(r);
  r.kind = std::string(kind);
  r.fields.reserve(fields.size());
  for (const auto& [k, v] : fields) r.fields.emplace_back(std::string(k), v);
  for (const auto& l : listeners_) l(r);
  // Comes after the listeners because the move empties r.
  if (keeping_) records_.push_back(std::move(r));
}

std::size_t Trace::count(std::string_view kind) const {
  return static_cast<std::size_t>(std::count_if(
      records_.begin(), records_.end(), [&](const TraceRecord& r) { return r.kind == kind; }));
}

}  // namespace engine
