/*
 * Passes menu button presses on to the player and switches the panel along with the component's
 * enabled state. The button operations reach the player through one lazily filled handle and do
 * nothing when no player is found.
 */
#include "platform/character_kit/in_game_menu.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

void InGameMenu::onEnable() {
  if (engine::Object* p = menuPanel.get()) p->setActive(true);
}

void InGameMenu::onDisable() {
  if (engine::Object* p = menuPanel.get()) p->setActive(false);
}

// The search runs only while the handle tests empty, and it may find nothing, so callers check for
// null.
PlayerLink* InGameMenu::player() {
  if (!player_) player_.find(engine());
  return player_.get();
}

void InGameMenu::Restart() {
  if (PlayerLink* p = player()) p->requestRestart();
}

void InGameMenu::Close() {
  if (PlayerLink* p = player()) p->closeMenu();
}

// Negates the player's own current value, as the other two toggles do; with no copy kept here, a
// change made elsewhere cannot leave the menu out of step.
void InGameMenu::ToggleInvulnerable() {
  if (PlayerLink* p = player()) p->setInvulnerable(!p->isInvulnerable());
}

void InGameMenu::ToggleHunger() {
  if (PlayerLink* p = player()) p->setUsesHunger(!p->usesHunger());
}

void InGameMenu::ToggleThirst() {
  if (PlayerLink* p = player()) p->setUsesThirst(!p->usesThirst());
}

void registerInGameMenu(engine::TypeRegistry& registry) {
  registry.add<InGameMenu>("InGameMenu", [](auto& t) {
    t.field("menuPanel", &InGameMenu::menuPanel, "shown while the menu is enabled");
    t.op("Restart", &InGameMenu::Restart);
    t.op("Close", &InGameMenu::Close);
    t.op("ToggleInvulnerable", &InGameMenu::ToggleInvulnerable);
    t.op("ToggleHunger", &InGameMenu::ToggleHunger);
    t.op("ToggleThirst", &InGameMenu::ToggleThirst);
  });
}

}  // namespace kit
