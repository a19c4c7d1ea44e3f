/*
 * Registers the row's spacing and padding as named fields; no child is placed by this code.
 */
#include "platform/engine/widgets/layout_group.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerLayoutGroup(engine::TypeRegistry& registry) {
  registry.add<HorizontalLayoutGroup>("HorizontalLayoutGroup", [](auto& t) {
    t.field("spacing", &HorizontalLayoutGroup::spacing);
    t.field("padding", &HorizontalLayoutGroup::padding);
  });
}
}  // namespace engine
