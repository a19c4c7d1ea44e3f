#pragma once
// The ad service as the game reaches it: interstitial and banner requests at a placement index.
// No result is returned and none is awaited. Requests go to the trace; a front-end may show a
// placeholder for them.
#include "platform/engine/engine.h"

namespace ads {

inline void requestInterstitial(engine::Engine& e, int placement) {
  e.trace().emit("ad.interstitial", {{"placement", std::int64_t{placement}}});
}

inline void showBanner(engine::Engine& e, int placement) {
  e.trace().emit("ad.banner", {{"placement", std::int64_t{placement}}});
}

}  // namespace ads
