#include "platform/engine/widgets/text.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerText(engine::TypeRegistry& registry) {
  registry.add<Text>("Text", [](auto& t) {
    t.field("text", &Text::text);
    t.field("color", &Text::color);
    t.field("fontSize", &Text::fontSize);
  });
}
}  // namespace engine
