#include "player/use_prompt.h"

#include "localization/localization_manager.h"
#include "platform/character_kit/ammo_pickup.h"
#include "platform/character_kit/drink_pickup.h"
#include "platform/character_kit/food_pickup.h"
#include "platform/character_kit/health_pickup.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/vehicle.h"
#include "platform/character_kit/weapon_pickup.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "player/fps_player.h"

namespace game {

void registerUsePrompt(engine::TypeRegistry& registry) {
  registry.add<UsePrompt>("UsePrompt", [](auto& t) {
    t.field("panel", &UsePrompt::panel, "shown while something in reach can be used");
    t.field("label", &UsePrompt::label, "text naming what use will do");
  });
}

// The use message goes up from the collider the player aims at, so the answering component may
// sit on an object above it (a car's cabin, a character's hit zone).
const char* UsePrompt::actionKey(const engine::Object& target) {
  if (target.getComponentInParent<kit::AmmoPickup>()) return "use_ammo";
  if (target.getComponentInParent<kit::HealthPickup>()) return "use_health";
  if (target.getComponentInParent<kit::FoodPickup>()) return "use_food";
  if (target.getComponentInParent<kit::DrinkPickup>()) return "use_drink";
  if (target.getComponentInParent<kit::WeaponPickup>()) return "use_weapon";
  if (const auto* car = target.getComponentInParent<kit::Vehicle>())
    return car->occupied ? "use_get_out" : "use_get_in";
  if (const auto* npc = target.getComponentInParent<kit::NPCAI>())
    return npc->followPlayer ? "use_hold" : "use_follow";
  return "use_generic";
}

void UsePrompt::update() {
  const FPSPlayer* player = activePlayer(engine(), player_);
  const engine::Object* target = player ? player->useTarget.get() : nullptr;
  engine::Object* p = panel.get();
  if (p && p->activeSelf() != (target != nullptr)) p->setActive(target != nullptr);
  if (!target || !label) return;
  const std::string* what = LocalizationManager::GetInstance(engine()).GetValue(actionKey(*target));
  // Assigned in place: the text keeps its room, so aiming from one thing to another allocates
  // nothing once the longest prompt has been shown.
  if (what)
    label->text.assign(*what);
  else
    label->text.clear();
}

}  // namespace game
