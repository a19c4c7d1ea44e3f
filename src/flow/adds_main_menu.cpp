/*
 * Passes both placements to the ad service through the component's engine; the type registers no
 * fields, so scene data cannot change them.
 */
#include "flow/adds_main_menu.h"

#include "platform/ads/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void addsmainmenu::awake() {
  ads::requestInterstitial(engine(), kInterstitialPlacement);
  ads::showBanner(engine(), kBannerPlacement);
}

void registerAddsMainMenu(engine::TypeRegistry& registry) {
  registry.add<addsmainmenu>("addsmainmenu", [](auto&) {});
}

}  // namespace game
