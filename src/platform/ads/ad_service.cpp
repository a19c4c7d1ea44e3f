/*
 * Turns ad requests into trace events when no other ad service is installed.
 */
#include "platform/ads/ad_service.h"

#include <cstdint>

#include "platform/engine/engine.h"

namespace ads {

void RecordingAds::requestInterstitial(int placement) {
  engine_.trace().emit(ad_trace::kInterstitial, {{"placement", std::int64_t{placement}}});
}

void RecordingAds::showBanner(int placement) {
  engine_.trace().emit(ad_trace::kBanner, {{"placement", std::int64_t{placement}}});
}

AdService& service(engine::Engine& e) {
  if (AdService* s = e.service<AdService>()) return *s;
  auto recording = std::make_shared<RecordingAds>(e);
  // Installed under the interface type, which is what the lookup above asks for, so later calls
  // reuse this recorder.
  e.setService<AdService>(recording);
  return *recording;
}

}  // namespace ads
