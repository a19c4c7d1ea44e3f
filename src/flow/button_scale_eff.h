#pragma once
// Makes a button pulse: its scale grows and shrinks between two bounds in small steps while the
// game runs at normal speed, and hands over for good to a prepared animation, which runs on
// real time, as soon as the game runs at any other speed (paused, say). Disabling and enabling
// the object starts the pulse again.
#include "platform/engine/component.h"
#include "platform/engine/widgets/animator.h"

namespace game {

class ButtonScaleEff : public engine::Component {
 public:
  static constexpr const char* kPreparedAnimation = "My/Animations/Controller/ButtonScale";
  static constexpr float kStep = 0.01f;

  float scaleStartValue = 1.0f;  // smallest scale
  float scaleEndValue = 1.4f;    // largest scale
  float scaleCD = 0.015f;        // seconds of game time between two steps
  engine::Ref<engine::Animator> animator;
  bool isAdd = true;  // the pulse grows

  void onEnable() override;
  void fixedUpdate() override;

 private:
  void setUpAnimation();
  void checkBounds();
  engine::Routine Pulse();
};

}  // namespace game
