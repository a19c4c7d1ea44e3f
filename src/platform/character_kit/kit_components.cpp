/*
 * Gathers the kits' component registrations behind one call that hands the same registry to one
 * function per component, in a fixed order. The functions are declared here by hand instead of
 * through the components' headers, so this code depends on none of the component classes. A
 * component needs both its declaration and its call: the declaration alone registers nothing.
 */
#include "platform/character_kit/kit_components.h"

#include "platform/engine/type_registry.h"

namespace kit {
// These must match the definitions exactly in name, parameter and namespace. The compiler has
// nothing to check them against here, so a mismatch, such as a definition placed outside kit,
// shows up only at link time as an unresolved symbol.
void registerAmmoPickup(engine::TypeRegistry& registry);
void registerCameraControl(engine::TypeRegistry& registry);
void registerCharacterMotor(engine::TypeRegistry& registry);
void registerDamageReceiver(engine::TypeRegistry& registry);
void registerDrinkPickup(engine::TypeRegistry& registry);
void registerExplosive(engine::TypeRegistry& registry);
void registerFoodPickup(engine::TypeRegistry& registry);
void registerHealthPickup(engine::TypeRegistry& registry);
void registerHudReadout(engine::TypeRegistry& registry);
void registerInGameMenu(engine::TypeRegistry& registry);
void registerInputControl(engine::TypeRegistry& registry);
void registerIronSights(engine::TypeRegistry& registry);
void registerLocationDamage(engine::TypeRegistry& registry);
void registerMouseLook(engine::TypeRegistry& registry);
void registerNpcAi(engine::TypeRegistry& registry);
void registerNpcRegistry(engine::TypeRegistry& registry);
void registerPainFade(engine::TypeRegistry& registry);
void registerScreenFade(engine::TypeRegistry& registry);
void registerTrap(engine::TypeRegistry& registry);
void registerWeaponBehavior(engine::TypeRegistry& registry);
void registerWeaponEffects(engine::TypeRegistry& registry);
void registerWeaponInventory(engine::TypeRegistry& registry);
void registerWeaponPickup(engine::TypeRegistry& registry);
void registerWeaponPivot(engine::TypeRegistry& registry);
void registerWorldRecenter(engine::TypeRegistry& registry);
void registerDoor(engine::TypeRegistry& registry);
void registerLeaveGroupOnDeath(engine::TypeRegistry& registry);
void registerNavMeshRefresh(engine::TypeRegistry& registry);
void registerVehicle(engine::TypeRegistry& registry);
void registerNpcAttack(engine::TypeRegistry& registry);
void registerNpcBehavior(engine::TypeRegistry& registry);
void registerNpcPhases(engine::TypeRegistry& registry);
void registerNpcPerception(engine::TypeRegistry& registry);
void registerBot(engine::TypeRegistry& registry);
void registerBotGoal(engine::TypeRegistry& registry);
void registerCharacterLook(engine::TypeRegistry& registry);
void registerNpcSounds(engine::TypeRegistry& registry);
void registerCoverPoint(engine::TypeRegistry& registry);
void registerEngineSound(engine::TypeRegistry& registry);
void registerProgressSound(engine::TypeRegistry& registry);
void registerSurface(engine::TypeRegistry& registry);
}  // namespace kit

namespace third_person {
// Declared in its own namespace, which is why kit is closed above and opened again below; inside
// kit the same line would name a different function, kit::third_person::registerThirdPersonHealth.
void registerThirdPersonHealth(engine::TypeRegistry& registry);
}  // namespace third_person

namespace kit {

// The registry is passed by reference all the way down, so every call adds to the caller's own
// registry and nothing is kept here. Registration happens only when this runs, not at static
// initialisation, so call it before anything looks these types up by name.
void registerKitComponents(engine::TypeRegistry& registry) {
  registerAmmoPickup(registry);
  registerCameraControl(registry);
  registerCharacterMotor(registry);
  registerDamageReceiver(registry);
  registerDrinkPickup(registry);
  registerExplosive(registry);
  registerFoodPickup(registry);
  registerHealthPickup(registry);
  registerHudReadout(registry);
  registerInGameMenu(registry);
  registerInputControl(registry);
  registerIronSights(registry);
  registerLocationDamage(registry);
  registerMouseLook(registry);
  registerNpcAi(registry);
  registerNpcRegistry(registry);
  registerPainFade(registry);
  registerScreenFade(registry);
  // Needs the qualifier: the argument's type lives in engine, so an unqualified call from kit
  // would not find it.
  third_person::registerThirdPersonHealth(registry);
  registerTrap(registry);
  registerWeaponBehavior(registry);
  registerWeaponEffects(registry);
  registerWeaponInventory(registry);
  registerWeaponPickup(registry);
  registerWeaponPivot(registry);
  registerWorldRecenter(registry);
  registerDoor(registry);
  registerLeaveGroupOnDeath(registry);
  registerNavMeshRefresh(registry);
  registerVehicle(registry);
  registerNpcAttack(registry);
  registerNpcBehavior(registry);
  registerNpcPhases(registry);
  registerNpcPerception(registry);
  registerBot(registry);
  registerBotGoal(registry);
  registerCharacterLook(registry);
  registerNpcSounds(registry);
  registerCoverPoint(registry);
  registerEngineSound(registry);
  registerProgressSound(registry);
  registerSurface(registry);
}

}  // namespace kit
