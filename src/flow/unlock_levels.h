#pragma once
// A button hook that asks for an interstitial advert at the placement its binding passes.
#include "platform/engine/component.h"

namespace game {

class UnlockLevels : public engine::Component {
 public:
  int LevelsUnlocked = 0;  // scene data; nothing reads it

  void Consoli1(int ad);
};

}  // namespace game
