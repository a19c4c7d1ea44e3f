#pragma once
// An open/close tween for a UI panel. Each toggle plays the opening animation of a closed panel
// or the closing one of an open panel, starting from wherever the previous one had got to:
// opening shows the panel and grows it from nothing to full size, closing shrinks it and hides
// it at the end. It runs on real time, so a panel opened while the game is frozen still moves.
// The panel starts closed: keep its object inactive in the scene data.
#include "platform/engine/type_registry.h"

namespace engine {

class UITween : public Component {
 public:
  float duration = 0.25f;  // seconds of real time for a whole opening or closing

  void toggle();
  bool isOpen() const { return opening_; }      // where the last toggle heads
  float openness() const { return openness_; }  // 0 closed … 1 open
  bool isPlaying() const;

  void update() override;

  static void reflect(TypeBuilder<UITween>& t);

 private:
  void advance(float seconds);
  void apply();

  bool opening_ = false;
  float openness_ = 0;
};

}  // namespace engine
