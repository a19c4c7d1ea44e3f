#pragma once
// One host-service button of the menus (reward video, more games, privacy, customer service,
// exit, age badge, language, native icon, AGRBt). When it starts it decides, once, whether its
// button shows on the channel the host reports, and sets up the age badge; its click
// operations are what the buttons are bound to.
#include <string>

#include "platform/engine/component.h"

namespace game {

class Constant;

// The button kinds as scene data stores them; any other number leaves the button hidden.
enum class BTN : int {
  REWARD = 0,
  MOREGAME = 2,
  YINSI = 3,
  KEFU = 4,
  EXIT = 5,
  AGE = 6,
  LANG = 7,
  ICON = 8,
  AGRBt = 9,
};

class ButtonMgr : public engine::Component {
 public:
  // Age-badge pictures: this prefix followed by the rating in decimal ("My/Textrues/16").
  static constexpr const char* kAgePictures = "My/Textrues/";
  static constexpr const char* kBadgePicture = "img";
  static constexpr const char* kBadgeLabel = "Text";

  BTN name = BTN::REWARD;

  void start() override;

  void exit();
  void clickYS();
  void more();
  void ClickAge();
  void changeLang();
  void clickReward();

 private:
  bool shows();
  void setUpAgeBadge(Constant& bridge);
  // The registered bridge, or null with an error logged naming `what`.
  Constant* bridge(const char* what);
};

}  // namespace game
