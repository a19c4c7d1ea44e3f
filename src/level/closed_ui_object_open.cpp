/*
 * Hides a UI button when a collider tagged Player enters, then switches its own object off.
 */
#include "level/closed_ui_object_open.h"

#include "level/level_outcome.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerClosedUiObjectOpen(engine::TypeRegistry& registry) {
  registry.add<closeduiobjectopen>("closeduiobjectopen", [](auto& t) {
    t.field("uibutton", &closeduiobjectopen::uibutton, "UI button to hide");
  });
}

void closeduiobjectopen::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  level::setActive(uibutton, false);
  // This is the zone's only memory of having been used; reactivating the object makes it work
  // again.
  object().setActive(false);
}

}  // namespace game
