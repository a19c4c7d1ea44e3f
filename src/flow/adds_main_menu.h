#pragma once
// The main menu's adverts: an interstitial at placement 0 and a banner at placement 8 as soon
// as the component wakes.
#include "platform/engine/component.h"

namespace game {

class addsmainmenu : public engine::Component {
 public:
  static constexpr int kInterstitialPlacement = 0;
  static constexpr int kBannerPlacement = 8;

  void awake() override;
};

}  // namespace game
