#include "platform/engine/widgets/button.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace engine {

bool Button::click() {
  if (!isActiveAndEnabled() || !interactable) return false;
  engine().trace().emit(engine_trace::kUiClick, {{"object", object().name()}});
  auto bound = bindings;  // an operation may change the scene under us
  for (const auto& b : bound) {
    Object* target = b.target.get();
    if (!target) continue;
    bool ran = false;
    for (const auto& c : target->components()) {
      if (!c->type() || (!b.component.empty() && c->type()->name != b.component)) continue;
      if (callOperation(*c, b.operation, b.argument)) ran = true;
    }
    if (!ran)
      engine().logError("button " + object().name() + ": " + target->name() + " has no " +
                        (b.component.empty() ? "" : b.component + ".") + b.operation);
  }
  auto listeners = listeners_;
  for (auto& l : listeners) l();
  return true;
}

void Button::reflect(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable);
}

void registerButton(engine::TypeRegistry& registry) {
  registry.add<Button>("Button", [](auto& t) { Button::reflect(t); });
}

}  // namespace engine
