#include "platform/engine/widgets/gui_texture.h"

namespace engine {
namespace {
const Registration<GuiTexture> reg("GuiTexture", [](auto& t) {
  t.field("texture", &GuiTexture::texture);
  t.field("color", &GuiTexture::color);
  t.field("pixelInset", &GuiTexture::pixelInset);
});
}
}  // namespace engine
