#pragma once
// A step of the level's objective, for the bot (bot.h): placed on the object the step is about
// (a finish volume, a box to touch, a gate's hacking zone, a car) with what the bot does there.
// The bot takes the active, unfinished step of lowest `order` and marks it `done` once met.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace kit {

enum class BotAction {
  Reach,  // walk to it (into it, for a volume)
  Use,    // walk up to it, aim at it, tap use
  Hold,   // stand at it, aim at it, hold use for `holdSeconds`
  Clear,  // fight every living enemy of the level until none is left
  Drive,  // get into the car on this object and drive it to `driveTo`
  Shoot,  // come within `radius` and shoot at it until it is gone (a bomb, a barrel)
  Order,  // come within `radius`, aim at it on the ground and tap use: the followers walk there
};

std::optional<BotAction> botActionFromName(std::string_view name);

class BotGoal : public engine::Component {
 public:
  std::string action = "reach";  // reach, use, hold, clear, drive, shoot or order
  int order = 0;                 // lower goes first
  float radius = 1;       // reach, hold, drive, shoot, order: this close on the ground plane counts
  float holdSeconds = 5;  // hold: how long use is held
  engine::Ref<engine::Object> driveTo;  // drive: where the car is taken
  bool done = false;                    // set by the bot once the step is met

  // The action, or nullopt (logged once, naming the object) for a name that is none of them.
  std::optional<BotAction> parsedAction();

 private:
  bool warned_ = false;
};

}  // namespace kit
