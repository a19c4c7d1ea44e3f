#pragma once
// A step of the level's objective: placed on the object the step is about (a finish volume, a box
// to touch, a gate's hacking zone, a car) with what is done there. The current step is the
// active, unfinished one of lowest `order`; it is `done` once met, whoever plays: the bot
// (bot.h) marks its own steps, and the objective display checks the player's every frame
// (advanceObjective). `label` names the step for the player (a text key of the game's).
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

class BotGoal;
class NPCAI;

// The current step of the level's objective, or null once every step is done (or none exists).
BotGoal* currentObjective(engine::Engine& e);
// Marks the current steps the player has met done, in order; returns the step left current.
BotGoal* advanceObjective(engine::Engine& e, engine::Object& player);
// The living characters hostile to the player, and the nearest of them to `at`: those that are
// direct children of `group` when given (a level's group of enemies), otherwise all.
int hostilesLeft(engine::Engine& e, const engine::Object* group = nullptr);
NPCAI* nearestHostile(engine::Engine& e, const engine::Vec3& at,
                      const engine::Object* group = nullptr);

class BotGoal : public engine::Component {
 public:
  std::string action = "reach";  // reach, use, hold, clear, drive, shoot or order
  int order = 0;                 // lower goes first
  float radius = 1;       // reach, hold, drive, shoot, order: this close on the ground plane counts
  float holdSeconds = 5;  // hold: how long use is held
  engine::Ref<engine::Object> driveTo;  // drive: where the car is taken
  bool done = false;                    // set once the step is met
  std::string label;                    // the step's text for the player, as a text key

  // Whether `player` has met it now, as far as can be seen from the world: reach and hold by
  // standing within `radius`; see the .cpp for each action.
  bool metBy(engine::Object& player);
  // For clear: the group of characters it is about, when it is placed on one (an object with
  // characters for direct children); null: every hostile character.
  const engine::Object* clearGroup() const;
  // Where the step points the player: the object, the car's destination once driven, the
  // nearest enemy left for clear. Nothing for clear with no enemy left.
  std::optional<engine::Vec3> markerPoint(engine::Object& player);

  // The action, or nullopt (logged once, naming the object) for a name that is none of them.
  std::optional<BotAction> parsedAction();

  void onEnable() override;
  void onDisable() override;

 private:
  bool warned_ = false;
};

}  // namespace kit
