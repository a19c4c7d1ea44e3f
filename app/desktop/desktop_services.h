#pragma once
// The desktop's shell and ad service. Pages open in the desktop's browser (not in a timed run,
// which is a test); quitting needs nothing beyond the engine's own flag, which ends the frame
// loop. Interstitials are answered with no action, as the shipped ad service does; the banner
// asked for last is kept so the window can show where it would be.
#include <optional>

#include "platform/ads/ad_service.h"
#include "platform/engine/shell.h"

namespace desktop {

class DesktopShell : public engine::Shell {
 public:
  explicit DesktopShell(bool opensPages) : opensPages_(opensPages) {}
  void openUrl(std::string_view url) override;
  void quit() override {}

 private:
  bool opensPages_;
};

class DesktopAds : public ads::AdService {
 public:
  void requestInterstitial(int) override {}
  void showBanner(int placement) override { banner_ = placement; }
  std::optional<int> banner() const { return banner_; }

 private:
  std::optional<int> banner_;
};

}  // namespace desktop
