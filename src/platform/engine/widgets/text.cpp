/*
 * Registers a label's text, colour and font size, along with the two placement fields for HUD
 * texts. Positions are not worked out here; the values are only bound.
 */
#include "platform/engine/widgets/text.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerText(engine::TypeRegistry& registry) {
  registry.add<Text>("Text", [](auto& t) {
    t.field("text", &Text::text);
    t.field("color", &Text::color);
    t.field("fontSize", &Text::fontSize);
    t.field("screenAnchor", &Text::screenAnchor,
            "HUD text: share of the window added to its position");
    t.field("pixelOffset", &Text::pixelOffset, "HUD text: reference pixels from its point, y up");
  });
}
}  // namespace engine
