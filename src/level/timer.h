#pragma once
// The level's count-down in game time: shows minutes and seconds left and loses the level when
// the time is up. It stands still while the game is paused or frozen.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/widgets/text.h"

namespace game {

class timer : public engine::Component {
 public:
  float TimeOfLevel = 0;                 // seconds left; set per level in the scene
  engine::Ref<engine::Text> TimerText;   // shows the time left
  engine::Ref<engine::Object> failed;    // level-failed panel
  engine::Ref<engine::Object> onscreen;  // on-screen HUD
  engine::Ref<engine::Object> script;    // gameplay object
  bool addshow = false;

  void update() override;
  // Stops play, freezes the game and asks for the advert.
  void ads();

 private:
  // "M : SS" for a whole number of seconds; minutes are not padded and have no upper bound.
  static std::string ToMiutesSeconds(int time);
  void timeUp();

  bool outcomeLogged_ = false;  // the loss reaches analytics once per level load
};

}  // namespace game
