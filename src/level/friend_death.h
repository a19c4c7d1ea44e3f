#pragma once
// Loses the level once the friendly group has no members left, with a message that the friend
// died. Play runs on behind the panel for one second before the advert and the freeze.
#include "level/level_outcome.h"
#include "platform/engine/component.h"

namespace game {

class frienddeath : public engine::Component {
 public:
  // The friend group: the friendly characters are its direct children. Scene data names it
  // "friend", a word C++ keeps for itself.
  engine::Ref<engine::Object> friend_;
  engine::Ref<engine::Object> levelfailed;  // level-failed panel
  engine::Ref<engine::Object> onscreen;     // on-screen HUD
  engine::Ref<engine::Object> textdeath;    // the friend-died message
  bool addshow = false;

  void update() override;
  engine::Routine DoCheck();

 private:
  level::LineOnChange debugLine_;  // the group's state, logged when it changes
  bool outcomeLogged_ = false;     // the loss reaches analytics once per level load
};

}  // namespace game
