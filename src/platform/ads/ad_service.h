#pragma once
// The ad service as the game reaches it: interstitial and banner requests at a placement index.
// No result is returned and none is awaited. Game code calls the two functions below, which
// hand the request to the engine's installed AdService; with none installed, a RecordingAds is
// installed on first use, which writes the requests to the trace (the runner and tests). A
// front-end installs its own with engine.setService<ads::AdService>(...).
#include <memory>
#include <string_view>

namespace engine {
class Engine;
}

namespace ads {

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void requestInterstitial(int placement) = 0;
  virtual void showBanner(int placement) = 0;
};

// Trace kinds written by RecordingAds, named once here.
namespace ad_trace {
inline constexpr std::string_view kInterstitial = "ad.interstitial";  // {placement}
inline constexpr std::string_view kBanner = "ad.banner";              // {placement}
}  // namespace ad_trace

class RecordingAds : public AdService {
 public:
  explicit RecordingAds(engine::Engine& e) : engine_(e) {}
  void requestInterstitial(int placement) override;
  void showBanner(int placement) override;

 private:
  engine::Engine& engine_;
};

// The engine's ad service (a RecordingAds unless a front-end installed another).
AdService& service(engine::Engine& e);

inline void requestInterstitial(engine::Engine& e, int placement) {
  service(e).requestInterstitial(placement);
}

inline void showBanner(engine::Engine& e, int placement) {
  service(e).showBanner(placement);
}

}  // namespace ads
