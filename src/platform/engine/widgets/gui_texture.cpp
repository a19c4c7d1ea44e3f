/*
 * Registers the HUD texture's picture, colour and pixel rectangle as named fields; no drawing
 * happens here.
 */
#include "platform/engine/widgets/gui_texture.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerGuiTexture(engine::TypeRegistry& registry) {
  registry.add<GuiTexture>("GuiTexture", [](auto& t) {
    t.field("texture", &GuiTexture::texture);
    t.field("color", &GuiTexture::color);
    t.field("pixelInset", &GuiTexture::pixelInset);
  });
}
}  // namespace engine
