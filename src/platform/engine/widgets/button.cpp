/*
 * Carries a click from the button to whatever it is bound to. A click that passes the state check
 * is traced, sounded, sent through the scene-data bindings by way of the type registry, and then
 * given to the code listeners.
 */
#include "platform/engine/widgets/button.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace engine {

void invokeBindings(Engine& e, const std::vector<ClickBinding>& bindings, const std::string& who) {
  auto bound = bindings;  // an operation may change the scene under us
  for (const auto& b : bound) {
    Object* target = b.target.get();
    // An empty target is skipped without an error.
    if (!target) continue;
    bool ran = false;
    for (const auto& c : target->components()) {
      if (!c->type() || (!b.component.empty() && c->type()->name != b.component)) continue;
      // There is no break: with no component named, two components that both have the operation
      // both run. One success is enough to suppress the error below.
      if (callOperation(*c, b.operation, b.argument)) ran = true;
    }
    if (!ran)
      e.logError(who + ": " + target->name() + " has no " +
                 (b.component.empty() ? "" : b.component + ".") + b.operation);
  }
}

bool Button::click() {
  if (!isActiveAndEnabled() || !interactable) return false;
  engine().trace().emit(engine_trace::kUiClick, {{"object", object().name()}});
  engine().audio().playInterface(clickSound.path, 1, object().name());
  invokeBindings(engine(), bindings, "button " + object().name());
  // Copied so a listener may add or remove listeners while the loop runs; such changes count from
  // the next click.
  auto listeners = listeners_;
  for (auto& l : listeners) l();
  return true;
}

void Button::reflect(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable);
  t.field("focusFirst", &Button::focusFirst,
          "keyboard and pad focus starts here when its panel shows");
  t.field("cancel", &Button::cancel,
          "the panel's way out: the back and pause keys press it while its panel is on top");
  t.field("clickSound", &Button::clickSound, "heard when clicked; \"\" for none");
}

void registerButton(engine::TypeRegistry& registry) {
  registry.add<Button>("Button", [](auto& t) { Button::reflect(t); });
}

}  // namespace engine
