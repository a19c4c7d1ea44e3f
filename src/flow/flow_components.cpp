/*
 * Gathers the registration of the flow and menu components into one call, which passes the same
 * registry to one function per component type. Those functions are declared by hand below and
 * defined beside their components, so adding a component takes three matching pieces: its
 * definition, a declaration here and a call in the list.
 */
#include "flow/flow_components.h"

#include "platform/engine/type_registry.h"

namespace game {
// Name, parameter and namespace must agree with the definition. A mismatch still compiles here,
// since this only declares another function, and shows up at link time as an undefined symbol.
void registerAddsMainMenu(engine::TypeRegistry& registry);
void registerButtonScaleEff(engine::TypeRegistry& registry);
void registerCallAds(engine::TypeRegistry& registry);
void registerController(engine::TypeRegistry& registry);
void registerExit(engine::TypeRegistry& registry);
void registerGameAnalyCall(engine::TypeRegistry& registry);
void registerGameStart(engine::TypeRegistry& registry);
void registerGameStart1(engine::TypeRegistry& registry);
void registerGetUnclockLevel(engine::TypeRegistry& registry);
void registerLevelSelectBtn(engine::TypeRegistry& registry);
void registerMusic(engine::TypeRegistry& registry);
void registerMusicManager(engine::TypeRegistry& registry);
void registerPlayGame(engine::TypeRegistry& registry);
void registerScrollViewHorizontalCenter(engine::TypeRegistry& registry);
void registerSetUnlockLevel(engine::TypeRegistry& registry);
void registerSetting(engine::TypeRegistry& registry);
void registerDifficultySwitch(engine::TypeRegistry& registry);
void registerUnlockLevels(engine::TypeRegistry& registry);
void registerEndCredits(engine::TypeRegistry& registry);
}  // namespace game

namespace game {

void registerFlowComponents(engine::TypeRegistry& registry) {
  registerAddsMainMenu(registry);
  registerButtonScaleEff(registry);
  registerCallAds(registry);
  registerController(registry);
  registerExit(registry);
  registerGameAnalyCall(registry);
  registerGameStart(registry);
  registerGameStart1(registry);
  registerGetUnclockLevel(registry);
  registerLevelSelectBtn(registry);
  registerMusic(registry);
  registerMusicManager(registry);
  registerPlayGame(registry);
  registerScrollViewHorizontalCenter(registry);
  registerSetUnlockLevel(registry);
  registerSetting(registry);
  registerDifficultySwitch(registry);
  registerUnlockLevels(registry);
  registerEndCredits(registry);
}

}  // namespace game
