#pragma once
// The level's briefing: when the level starts it shows the brief panel over a frozen level with
// the HUD down, and any key or button (after a moment to read) closes it, shows the HUD and lets
// the level run. The panel's own OK button (controller.ok) closes it as well.
#include <vector>

#include "platform/engine/component.h"

namespace game {

class LevelBrief : public engine::Component {
 public:
  engine::Ref<engine::Object> panel;     // the brief panel
  engine::Ref<engine::Object> onscreen;  // the on-screen HUD
  float readFor = 0.5f;                  // real seconds before a key closes it
  bool showing = false;

  void start() override;
  void update() override;
  void Close();

 private:
  bool anyPress();
  void reveal();
  double shownAt_ = 0;
  // The panel's siblings it hid: a level's own prompts and tips on the canvas would read through
  // it.
  std::vector<engine::Ref<engine::Object>> hidden_;
};

}  // namespace game
