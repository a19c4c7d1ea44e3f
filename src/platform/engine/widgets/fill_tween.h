#pragma once
// Fills the Image on its object from empty to full over a few seconds of real time, ending on
// exactly 1: a splash screen's loading bar, which the splash components watch for a full bar.
#include "platform/engine/type_registry.h"

namespace engine {

class FillTween : public Component {
 public:
  float duration = 1;  // seconds of real time from empty to full

  void onEnable() override;
  void update() override;

  static void reflect(TypeBuilder<FillTween>& t);

 private:
  float elapsed_ = 0;
};

}  // namespace engine
