#include "flow/adds_main_menu.h"

#include "platform/ads/ad_service.h"

void addsmainmenu::awake() {
  ads::requestInterstitial(engine(), kInterstitialPlacement);
  ads::showBanner(engine(), kBannerPlacement);
}

namespace {
const engine::Registration<addsmainmenu> reg("addsmainmenu", [](auto&) {});
}
