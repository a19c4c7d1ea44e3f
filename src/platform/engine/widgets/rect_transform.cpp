#include "platform/engine/widgets/rect_transform.h"

namespace engine {
void registerRectTransform(engine::TypeRegistry& registry) {
  registry.add<RectTransform>("RectTransform", [](auto& t) {
    t.field("width", &RectTransform::width);
    t.field("height", &RectTransform::height);
  });
}
}  // namespace engine
