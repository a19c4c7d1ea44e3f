#include "flow/unlock_levels.h"

#include "platform/ads/ad_service.h"

void UnlockLevels::Consoli1(int ad) {
  ads::requestInterstitial(engine(), ad);
}

namespace {
const engine::Registration<UnlockLevels> reg("UnlockLevels", [](auto& t) {
  t.field("LevelsUnlocked", &UnlockLevels::LevelsUnlocked);
  t.op("Consoli1", &UnlockLevels::Consoli1);
});
}
