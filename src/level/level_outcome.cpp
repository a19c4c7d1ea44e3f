/*
 * Small helpers through which level components tag and report an outcome, log without repeats and
 * switch objects that may be missing.
 */
#include "level/level_outcome.h"

#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"

namespace game {

namespace level {

std::string levelTag(const engine::Engine& e) {
  return "Level" + std::to_string(e.activeSceneIndex());
}

void logProgression(engine::Engine& e, std::string_view result) {
  analytics::logEvent(e, "LevelProgression", result, levelTag(e));
}

void LineOnChange::log(engine::Engine& e, std::string_view line) {
  // `last_` starts empty, so an empty first line is not logged.
  if (line == last_) return;
  last_ = line;
  e.log(line);
}

void setActive(const engine::Ref<engine::Object>& o, bool active) {
  if (o) o->setActive(active);
}

}  // namespace level

}  // namespace game
