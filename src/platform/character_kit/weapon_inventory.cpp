/*
 * Keeps one weapon object active out of an ordered list and moves between them through a timed
 * routine. Each frame first refreshes the ammunition display, then turns the player's input into a
 * selection. Selections pass through SelectWeapon, whose checks keep two switches from
 * overlapping, and switchTo does the hiding, waiting and showing. The player is told of the weapon
 * in hand at start and after each switch.
 */
#include "platform/character_kit/weapon_inventory.h"

#include <algorithm>

#include "platform/character_kit/hud_readout.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

// Null stands for a number out of range, an empty slot or an object without a weapon component, so
// callers can probe numbers freely.
WeaponBehavior* WeaponInventory::weaponAt(int number) const {
  if (number < 0 || number >= static_cast<int>(weaponOrder.size())) return nullptr;
  engine::Object* o = weaponOrder[static_cast<std::size_t>(number)].get();
  return o ? o->getComponent<WeaponBehavior>() : nullptr;
}

// Counts afresh from the owned flags; a later change to haveWeapon does not show in the total
// until this runs again.
void WeaponInventory::countWeapons() {
  totalWeapons = 0;
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (WeaponBehavior* w = weaponAt(i); w && w->haveWeapon && w->addsToTotalWeaps) ++totalWeapons;
}

void WeaponInventory::start() {
  player_.find(engine());
  countWeapons();
  showOnly(currentWeapon);
  if (PlayerLink* p = player_.get()) {
    p->onWeaponSelected(currentWeaponBehavior());
    // A display that is already set is kept rather than made twice.
    if (engine::TemplateRef t = p->ammoDisplayTemplate(); t && p->showsAmmo() && !ammoDisplay)
      ammoDisplay = engine().instantiate(*t);
  }
}

void WeaponInventory::showOnly(int number) {
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (engine::Object* o = weaponOrder[static_cast<std::size_t>(i)].get())
      o->setActive(i == number);
}

void WeaponInventory::update() {
  // Comes before the early returns, so the display stays current during a switch and after death.
  refreshAmmoDisplay();
  engine::Object* p = player_.object();
  auto* input = p ? p->getComponent<InputControl>() : nullptr;
  if (!input || switching || !player_->isAlive()) return;
  // Requested slots count from 1 and weapon numbers from 0, so slot 1 picks weapon 0. A direct
  // request wins over the next-weapon button in the same frame.
  if (int slot = input->requestedWeapon(); slot > 0)
    SelectWeapon(slot - 1);
  else if (input->pressed(Button::NextWeapon))
    SelectNextWeapon();
}

void WeaponInventory::SelectWeapon(int number) {
  WeaponBehavior* w = weaponAt(number);
  if (switching || number == currentWeapon || !w || !w->haveWeapon) return;
  startRoutine(switchTo(number));
}

void WeaponInventory::SelectNextWeapon() {
  const int n = static_cast<int>(weaponOrder.size());
  // Starts after the weapon in hand, wraps around and stops short of coming back to it. With 4
  // weapons and number 3 in hand it tries 0, 1 and 2. An empty list skips the loop, so the
  // remainder is never taken by zero.
  for (int step = 1; step < n; ++step) {
    int candidate = (currentWeapon + step) % n;
    if (WeaponBehavior* w = weaponAt(candidate); w && w->haveWeapon) {
      SelectWeapon(candidate);
      return;
    }
  }
}

engine::Routine WeaponInventory::switchTo(int number) {
  switching = true;
  // No place in the order is -1, so this hides every weapon.
  showOnly(-1);
  co_await engine::waitSeconds(switchTime);
  // Until the wait ends currentWeapon still names the old weapon, and the ammunition display goes
  // on reading that one.
  currentWeapon = number;
  showOnly(number);
  switching = false;
  // Told last, once the new weapon is active and switching is cleared, so the player hears of a
  // finished switch.
  if (PlayerLink* p = player_.get()) p->onWeaponSelected(currentWeaponBehavior());
}

void WeaponInventory::refreshAmmoDisplay() {
  engine::Object* d = ammoDisplay.get();
  WeaponBehavior* w = currentWeaponBehavior();
  if (!d || !w) return;
  // Melee weapons, marked by a swing delay above 0, and bare hands have no bullets to show.
  bool shows = player_ && player_->showsAmmo() && w->meleeSwingDelay <= 0 && !w->unarmed;
  d->setActive(shows);
  // Every readout of the display, its shadow too, or the shadow shows a stale count beneath.
  // Visited in place: a list built every frame would allocate.
  const float bullets = static_cast<float>(w->bulletsLeft);
  const float reserve = static_cast<float>(w->ammo);
  // Low once what is left, clip and reserve, would not fill half a clip: time to find more.
  const bool low = shows && w->bulletsLeft + w->ammo <= std::max(1, w->bulletsPerClip / 2);
  d->forEachComponentInChildren<HudReadout>(
      [bullets, reserve, low](HudReadout& r) {
        r.value = bullets;
        r.second = reserve;
        // With a clip of 12 the threshold is 6: 4 loaded and 2 spare warn, 5 and 2 do not. A clip
        // of 1 halves to 0, so the floor of 1 still warns on the last bullet.
        r.warn = low;
      },
      true);
  // Switched on a change alone, not every frame.
  if (engine::Object* warning = d->findChild("LowAmmo"); warning && warning->activeSelf() != low)
    warning->setActive(low);
}

void registerWeaponInventory(engine::TypeRegistry& registry) {
  registry.add<WeaponInventory>("WeaponInventory", [](auto& t) {
    t.field("weaponOrder", &WeaponInventory::weaponOrder,
            "weapon objects; a weapon's number is its place");
    t.field("currentWeapon", &WeaponInventory::currentWeapon, "number of the weapon in hand");
    t.field("switchTime", &WeaponInventory::switchTime, "seconds between weapons when switching");
    t.field("switching", &WeaponInventory::switching);
    t.field("totalWeapons", &WeaponInventory::totalWeapons, "owned weapons that count");
    t.field("maxWeapons", &WeaponInventory::maxWeapons, "limit of counted weapons");
    t.field("ammoDisplay", &WeaponInventory::ammoDisplay);
    t.op("SelectWeapon", &WeaponInventory::SelectWeapon);
    t.op("SelectNextWeapon", &WeaponInventory::SelectNextWeapon);
  });
}

}  // namespace kit
