#pragma once
// A splash that leads to the main menu: while its loading bar is exactly full it asks for the
// scene "start", every frame until the scene changes.
#include "platform/engine/component.h"
#include "platform/engine/widgets/image.h"

namespace game {

class gamestart1 : public engine::Component {
 public:
  engine::Ref<engine::Image> bar;

  void start() override;
  void update() override;
};

}  // namespace game
