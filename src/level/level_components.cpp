/*
 * Gathers the registration of the level scripting components behind one call, so that a caller
 * needs neither their headers nor their names. Each function declared here adds to the registry it
 * is handed, and registerLevelComponents() passes the same registry to them one after another.
 */
#include "level/level_components.h"

#include "platform/engine/type_registry.h"

namespace game {
// Declared here by hand rather than through headers, so each name and signature must match its
// definition exactly, odd spellings included. A name changed on one side only still compiles here
// but fails at link time.
void registerAutoDestory(engine::TypeRegistry& registry);
void registerBoxOpen(engine::TypeRegistry& registry);
void registerCarFinishLine(engine::TypeRegistry& registry);
void registerCivillianController(engine::TypeRegistry& registry);
void registerCivillianControllerLevel9(engine::TypeRegistry& registry);
void registerClosedUiObjectClose(engine::TypeRegistry& registry);
void registerClosedUiObjectOpen(engine::TypeRegistry& registry);
void registerDeathCall(engine::TypeRegistry& registry);
void registerDeathCollision(engine::TypeRegistry& registry);
void registerEdgeClimbTriggerActivate(engine::TypeRegistry& registry);
void registerFinalCollider(engine::TypeRegistry& registry);
void registerFinalFinishPoint(engine::TypeRegistry& registry);
void registerFirstCheckpoint(engine::TypeRegistry& registry);
void registerFriendDeath(engine::TypeRegistry& registry);
void registerGate1Boom(engine::TypeRegistry& registry);
void registerHackGate(engine::TypeRegistry& registry);
void registerHouseOnn(engine::TypeRegistry& registry);
void registerJokerPoint(engine::TypeRegistry& registry);
void registerPlayerScripts(engine::TypeRegistry& registry);
void registerStartDistanceAnimation(engine::TypeRegistry& registry);
void registerTimer(engine::TypeRegistry& registry);
void registerCountdownBeep(engine::TypeRegistry& registry);
void registerLevelBrief(engine::TypeRegistry& registry);
void registerObjectiveHud(engine::TypeRegistry& registry);
void registerLevelDifficulty(engine::TypeRegistry& registry);
void registerCutSceneCamera(engine::TypeRegistry& registry);
void registerPromptUntil(engine::TypeRegistry& registry);
void registerDifficultyOnly(engine::TypeRegistry& registry);
void registerReinforcements(engine::TypeRegistry& registry);
}  // namespace game

namespace game {

// A new component needs both a declaration above and a call here. A call without its declaration
// does not compile, while a declaration without its call builds without an error and leaves the
// type out of this registration. The calls follow the order of the declarations, which makes the
// two lists easy to compare.
void registerLevelComponents(engine::TypeRegistry& registry) {
  registerAutoDestory(registry);
  registerBoxOpen(registry);
  registerCarFinishLine(registry);
  registerCivillianController(registry);
  registerCivillianControllerLevel9(registry);
  registerClosedUiObjectClose(registry);
  registerClosedUiObjectOpen(registry);
  registerDeathCall(registry);
  registerDeathCollision(registry);
  registerEdgeClimbTriggerActivate(registry);
  registerFinalCollider(registry);
  registerFinalFinishPoint(registry);
  registerFirstCheckpoint(registry);
  registerFriendDeath(registry);
  registerGate1Boom(registry);
  registerHackGate(registry);
  registerHouseOnn(registry);
  registerJokerPoint(registry);
  registerPlayerScripts(registry);
  registerStartDistanceAnimation(registry);
  registerTimer(registry);
  registerCountdownBeep(registry);
  // For example, this one adds the type under the name "LevelBrief" together with its fields and
  // its "Close" operation.
  registerLevelBrief(registry);
  registerObjectiveHud(registry);
  registerLevelDifficulty(registry);
  registerCutSceneCamera(registry);
  registerPromptUntil(registry);
  registerDifficultyOnly(registry);
  registerReinforcements(registry);
}

}  // namespace game
