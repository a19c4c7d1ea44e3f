/*
 * Registers width and height only; rect() derives a centred rectangle from them, at -50, -50 for
 * the default size.
 */
#include "platform/engine/widgets/rect_transform.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerRectTransform(engine::TypeRegistry& registry) {
  registry.add<RectTransform>("RectTransform", [](auto& t) {
    t.field("width", &RectTransform::width);
    t.field("height", &RectTransform::height);
  });
}
}  // namespace engine
