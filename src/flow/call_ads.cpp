/*
 * Each hook passes its own placement number to the advert service and returns nothing, so a button
 * press gets no word here of whether an advert was shown.
 */
#include "flow/call_ads.h"

#include "game/shared_names.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void CallAds::CallConsoli1() {
  ads::requestInterstitial(engine(), names::kAdMenuButton1);
}

void CallAds::CallConsoli2() {
  ads::requestInterstitial(engine(), names::kAdMenuButton2);
}

void CallAds::CallConsoli3() {
  ads::requestInterstitial(engine(), names::kAdMenuButton3);
}

void registerCallAds(engine::TypeRegistry& registry) {
  registry.add<CallAds>("CallAds", [](auto& t) {
    t.op("CallConsoli1", &CallAds::CallConsoli1);
    t.op("CallConsoli2", &CallAds::CallConsoli2);
    t.op("CallConsoli3", &CallAds::CallConsoli3);
  });
}

}  // namespace game
