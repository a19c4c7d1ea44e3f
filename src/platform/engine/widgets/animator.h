#pragma once
// An animation player driven by a controller resource. Only its state is kept: whether it runs,
// on which clock, and with which controller.
#include <string>

#include "platform/engine/type_registry.h"

namespace engine {

class Animator : public Component {
 public:
  Resource controller;
  bool unscaledTime = false;
};

// A legacy animation component: a clip to play while enabled.
class Animation : public Component {
 public:
  Resource clip;
  bool playAutomatically = true;
  void play() { playing_ = true; }
  bool isPlaying() const { return playing_ && isActiveAndEnabled(); }

 private:
  bool playing_ = false;
};

}  // namespace engine
