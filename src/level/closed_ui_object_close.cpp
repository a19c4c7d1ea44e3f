#include "level/closed_ui_object_close.h"

#include "level/level_outcome.h"
#include "platform/engine/collider.h"

namespace {
const engine::Registration<closeduiobjectclose> reg("closeduiobjectclose", [](auto& t) {
  t.field("uibutton", &closeduiobjectclose::uibutton, "UI button to show");
});
}  // namespace

void closeduiobjectclose::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  level::setActive(uibutton, true);
  object().setActive(false);
}
