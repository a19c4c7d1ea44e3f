#pragma once
// Button hooks that ask for an interstitial advert at placements 1, 2 and 3.
#include "platform/engine/component.h"

namespace game {

class CallAds : public engine::Component {
 public:
  void CallConsoli1();
  void CallConsoli2();
  void CallConsoli3();
};

}  // namespace game
