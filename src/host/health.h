#pragma once
// The health notice screen, the scene "health" that every launch passes through before the
// main menu: it shows the notice picture for 3 seconds (most channels) or goes straight on,
// and writes the channel's default language. Its launch step brings a launch that began in
// any other scene to this one.
#include <string_view>

#include "platform/engine/component.h"

namespace game {

class health : public engine::Component {
 public:
  static constexpr std::string_view kScene = "health";
  static constexpr std::string_view kNextScene = "start";
  static constexpr float kNoticeSeconds = 3;

  engine::Ref<engine::Object> healthImg;

  // Run once per launch, after the first scene has loaded.
  static void Initialize(engine::Engine& e);

  void start() override;
  void DownHealth();
};

}  // namespace game
