/*
 * Watches one object and a list of panels each frame, and switches its own object off when the
 * prompt is out of date.
 */
#include "level/prompt_until.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerPromptUntil(engine::TypeRegistry& registry) {
  registry.add<PromptUntil>("PromptUntil", [](auto& t) {
    t.field("about", &PromptUntil::about, "the prompt closes once this is off or gone");
    t.field("outcomes", &PromptUntil::outcomes, "panels whose showing closes the prompt");
  });
}

void PromptUntil::onEnable() {
  // Remembered so that a prompt that never had an `about` isn't taken for one whose object has
  // gone.
  hadAbout_ = static_cast<bool>(about);
}

void PromptUntil::update() {
  bool over = hadAbout_ && (!about || !about->activeInHierarchy());
  for (const auto& o : outcomes)
    if (o && o->activeInHierarchy()) over = true;
  if (over) object().setActive(false);
}

}  // namespace game
