#pragma once
// The main menu's adverts: an interstitial at placement 0 and a banner at placement 8 as soon
// as the component wakes.
#include "game/shared_names.h"
#include "platform/engine/component.h"

namespace game {

class addsmainmenu : public engine::Component {
 public:
  static constexpr int kInterstitialPlacement = names::kAdMainMenu;
  static constexpr int kBannerPlacement = names::kAdMainMenuBanner;

  void awake() override;
};

}  // namespace game
