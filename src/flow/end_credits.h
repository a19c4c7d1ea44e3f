#pragma once
// The closing scene: the intro (the closing words) shows for `introSeconds` and goes, then the
// roll of credits climbs the screen at `rollSpeed` pixels a second until it has travelled
// `rollDistance`, holds for `holdSeconds`, and the scene goes home to the main menu through its
// controller. A skip key (Escape, Space, Return) or `Skip` goes home at once. With a `bar`, the
// sequence's progress shows on it, and going home fills it to exactly 1: the scene's
// `gamestart1`, watching the same bar, then loads the main menu.
// It counts real time, so a frozen clock left over from the last level cannot hold it up.
#include "flow/controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/widgets/image.h"

namespace game {

class EndCredits : public engine::Component {
 public:
  engine::Ref<engine::Object> intro;  // the closing words, shown before the roll
  float introSeconds = 5;
  engine::Ref<engine::Object> roll;  // the panel of credit lines, moved upward
  float rollSpeed = 60;              // pixels a second
  float rollDistance = 900;          // pixels
  float holdSeconds = 2;             // still at the end before going home
  engine::Ref<controller> flow;      // the scene's controller; empty: load "start" directly
  engine::Ref<engine::Image> bar;    // the progress; when set, its filling goes home
  bool finished = false;             // it has gone home

  void start() override;
  void update() override;
  void Skip();

 private:
  float rollSeconds() const;
  float totalSeconds() const;
  void goHome();

  float elapsed_ = 0;  // real seconds since the scene started
  float rollStart_ = 0;
  float finishedFor_ = 0;  // real seconds since it finished
  bool wentHome_ = false;
};

}  // namespace game
