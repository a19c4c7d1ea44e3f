/*
 * Moves the content with a drag and passes each stage on to the drag handlers beside it. A drag
 * must begin while the view is active; moves and ends outside one are ignored.
 */
#include "platform/engine/widgets/scroll_rect.h"

#include "platform/engine/type_registry.h"

namespace engine {

template <class Fn>
void ScrollRect::notify(Fn fn) {
  // DragHandler is not a Component, so a cast at run time finds the components that also derive
  // from it.
  for (const auto& c : object().components())
    if (auto* h = dynamic_cast<DragHandler*>(c.get()); h && c->isActiveAndEnabled()) fn(*h);
}

void ScrollRect::beginDrag() {
  if (!isActiveAndEnabled()) return;
  dragging_ = true;
  notify([](DragHandler& h) { h.onBeginDrag(); });
}

void ScrollRect::drag(float dx) {
  if (!dragging_) return;
  // Handlers are still told of the drag when there is no content or horizontal is off.
  if (Object* c = content.get(); c && horizontal)
    c->transform().setLocalPosition(c->transform().localPosition() + Vec3{dx, 0, 0});
  notify([](DragHandler& h) { h.onDrag(); });
}

void ScrollRect::endDrag() {
  if (!dragging_) return;
  dragging_ = false;
  notify([](DragHandler& h) { h.onEndDrag(); });
}

void registerScrollRect(engine::TypeRegistry& registry) {
  registry.add<ScrollRect>("ScrollRect", [](auto& t) {
    t.field("content", &ScrollRect::content);
    t.field("movementType", &ScrollRect::movementType, "0 unrestricted, 1 elastic, 2 clamped");
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
  });
}

}  // namespace engine
