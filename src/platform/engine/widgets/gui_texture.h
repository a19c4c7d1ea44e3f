#pragma once
// A screen-texture HUD element: a texture drawn at a pixel rectangle in a colour. Whether it
// shows is the component's enabled flag.
#include "platform/engine/type_registry.h"

namespace engine {

class GuiTexture : public Component {
 public:
  Texture texture;
  Color color{0.5f, 0.5f, 0.5f, 0.5f};
  Rect pixelInset;
};

}  // namespace engine
