#pragma once
// Steps shared by the level's win and lose components: the level tag of analytics events, the
// "LevelProgression" record, and null-tolerant switches for scene references left empty.
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace game {

namespace level {

// "Level" followed by the active scene's build index, e.g. "Level3".
std::string levelTag(const engine::Engine& e);

// Logs "LevelProgression" with `result` ("Completed" or "Failed") and the level tag.
void logProgression(engine::Engine& e, std::string_view result);

// A debug line a step would write every frame, written when it changes: the log tells what
// happened, not one line a frame, and a frame that repeats it costs nothing. Lines are literals.
class LineOnChange {
 public:
  void log(engine::Engine& e, std::string_view line);

 private:
  std::string_view last_;
};

// Scene references may be left empty; switching an empty one does nothing.
void setActive(const engine::Ref<engine::Object>& o, bool active);

// Enables (or disables) the first component of type T on `o`, if both exist.
template <class T>
void setComponentEnabled(const engine::Ref<engine::Object>& o, bool on) {
  if (o)
    if (T* c = o->getComponent<T>()) c->setEnabled(on);
}

}  // namespace level

}  // namespace game
