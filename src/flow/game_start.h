#pragma once
// A splash: once its loading bar is exactly full it shows the start panel and hides the loading
// screen. What fills the bar is scene data.
#include "platform/engine/component.h"
#include "platform/engine/widgets/image.h"

namespace game {

class gamestart : public engine::Component {
 public:
  // Scene data calls it "start", the name of the start hook here.
  engine::Ref<engine::Object> start_;
  engine::Ref<engine::Object> loading;
  engine::Ref<engine::Image> bar;

  void start() override;
  void update() override;
};

}  // namespace game
