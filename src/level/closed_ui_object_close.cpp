/*
 * Shows a UI button when a collider tagged Player enters, then switches its own object off.
 */
#include "level/closed_ui_object_close.h"

#include "level/level_outcome.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerClosedUiObjectClose(engine::TypeRegistry& registry) {
  registry.add<closeduiobjectclose>("closeduiobjectclose", [](auto& t) {
    t.field("uibutton", &closeduiobjectclose::uibutton, "UI button to show");
  });
}

void closeduiobjectclose::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  level::setActive(uibutton, true);
  // Nothing else records that the zone was used, so switching this object on again re-arms it.
  object().setActive(false);
}

}  // namespace game
