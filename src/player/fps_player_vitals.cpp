// FPSPlayer: healing, hunger and thirst, the vitals step, damage, death, restart and the display
// refresh.
#include <algorithm>

#include "platform/character_kit/kit_math.h"
#include "platform/engine/engine.h"
#include "platform/engine/widgets/particle_system.h"
#include "player/fps_player.h"
#include "player/player_rules.h"

namespace game {

// Hunger and thirst follow one rule; this table row names each one's fields.
struct FPSPlayer::Need {
  bool FPSPlayer::*used;
  float FPSPlayer::*points;
  float FPSPlayer::*maxPoints;
  float FPSPlayer::*interval;
  float FPSPlayer::*lastChange;
  float FPSPlayer::*lastDamage;
  float FPSPlayer::*damageInterval;
  float FPSPlayer::*damageAmount;
  engine::Ref<engine::Object> FPSPlayer::*display;
  engine::Ref<kit::HudReadout> FPSPlayer::*readout;
  std::vector<engine::Ref<kit::HudReadout>> FPSPlayer::*readouts;
  engine::Ref<engine::Text> FPSPlayer::*text;
  bool dieByMessage;  // hunger sends "Die" to the player's object, thirst calls it directly
};

namespace {

using P = FPSPlayer;

const P::Need kHunger{&P::usePlayerHunger,
                      &P::hungerPoints,
                      &P::maxHungerPoints,
                      &P::hungerInterval,
                      &P::lastHungerTime,
                      &P::lastStarveTime,
                      &P::starveInterval,
                      &P::starveDmgAmt,
                      &P::hungerGuiObjInstance,
                      &P::hungerReadout,
                      &P::hungerReadouts,
                      &P::HungerGUIText,
                      true};
const P::Need kThirst{&P::usePlayerThirst,
                      &P::thirstPoints,
                      &P::maxThirstPoints,
                      &P::thirstInterval,
                      &P::lastThirstTime,
                      &P::lastThirstDmgTime,
                      &P::thirstDmgInterval,
                      &P::thirstDmgAmt,
                      &P::thirstGuiObjInstance,
                      &P::thirstReadout,
                      &P::thirstReadouts,
                      &P::ThirstGUIText,
                      false};

using ColourRule = engine::Color (*)(float, const engine::Color&);

// One rule for the three displays: rounded value into the readout and the second of its list,
// the colour from the unrounded value.
void refreshDisplay(kit::HudReadout* readout, const std::vector<engine::Ref<kit::HudReadout>>& list,
                    engine::Text* text, float value, ColourRule colour) {
  if (!readout) return;
  const float shown = player_rules::roundHalfEven(value);
  readout->value = shown;
  if (list.size() > 1)
    if (kit::HudReadout* second = list[1].get()) second->value = shown;
  if (text) text->color = colour(value, readout->textColor);
}

}  // namespace

void FPSPlayer::refreshHealthDisplay() {
  refreshDisplay(healthReadout.get(), healthReadouts, healthGuiText.get(), hitPoints,
                 &player_rules::healthColour);
}

// ---- healing and needs ----

void FPSPlayer::HealPlayer(float healAmt, bool isHungryThirsty) {
  if (hitPoints < 1) return;
  if (hitPoints + healAmt > maximumHitPoints) {
    hitPoints = maximumHitPoints;
  } else if (healAmt < 0 && !isHungryThirsty) {
    ApplyDamage(-healAmt, nullptr, false);
  } else {
    hitPoints += healAmt;  // need damage lowers hit points quietly: no pain, no death test
  }
  refreshHealthDisplay();
}

void FPSPlayer::changeNeed(const Need& n, float amount) {
  if (hitPoints < 1) return;
  float v = std::min(this->*n.maxPoints, this->*n.points + amount);
  this->*n.points = v < 0 ? 0 : v;
  refreshDisplay((this->*n.readout).get(), this->*n.readouts, (this->*n.text).get(),
                 this->*n.points, &player_rules::needColour);
  // The ceiling beside the need ("50 / 100"): at it, the need hurts.
  for (const auto& r : this->*n.readouts)
    if (kit::HudReadout* shown = r.get()) shown->second = this->*n.maxPoints;
  // Every change, food included, restarts the interval to the next automatic rise.
  this->*n.lastChange = engine().now();
}

void FPSPlayer::UpdateHunger(float hungerAmt) {
  changeNeed(kHunger, hungerAmt);
}

void FPSPlayer::UpdateThirst(float thirstAmt) {
  changeNeed(kThirst, thirstAmt);
}

// ---- the vitals step ----

void FPSPlayer::vitalsStep() {
  const float now = engine().now();
  if (regenerateHealth && hitPoints < maxRegenHealth && now > timeLastDamaged + healthRegenDelay)
    HealPlayer(healthRegenRate * engine().deltaTime(), false);
  needStep(kHunger);
  needStep(kThirst);
}

void FPSPlayer::needStep(const Need& n) {
  engine::Object* display = (this->*n.display).get();
  if (!(this->*n.used)) {
    if (display) display->setActive(false);
    return;
  }
  if (display) display->setActive(true);
  const float now = engine().now();
  if (now > this->*n.lastChange + this->*n.interval) changeNeed(n, 1);
  if (this->*n.points == this->*n.maxPoints &&
      now > this->*n.lastDamage + this->*n.damageInterval && hitPoints > 0) {
    HealPlayer(this->*n.damageAmount, true);
    painFlash(PainColor);
    if (hitPoints < 1) {
      if (n.dieByMessage)
        object().sendMessage("Die");
      else
        Die();
    }
    timeLastDamaged = now;
    this->*n.lastDamage = now;
  }
}

// ---- damage ----

void FPSPlayer::ApplyDamage(float damage, engine::Transform* attacker, bool isMeleeAttack) {
  if (hitPoints < 1) {
    if (!showHpUnderZero) hitPoints = 0;
    return;
  }
  tryBlock(damage, attacker, isMeleeAttack);
  timeLastDamaged = engine().now();
  damagedFromKnown = attacker != nullptr;
  if (attacker) damagedFrom = attacker->position();
  if (!invulnerable) hitPoints -= damage;
  refreshHealthDisplay();
  if (!blockState) {
    painFadeColor = {PainColor.r, PainColor.g, PainColor.b, damage / 5};
    painFlash(painFadeColor);
  }
  painSound(damage);
  if (!thirdPerson()) kickCamera(damage);
  if (kit::WeaponBehavior* w = currentWeaponComponent.get(); w && w->zoomIsBlock) {
    if (w->hitCancelsBlock)
      zoomed = false;
    else
      blockState = false;
  }
  if (hitPoints < 1) object().sendMessage("Die");
}

// Blocks with the weapon in hand when it can, lowering `damage`; returns whether it blocked.
bool FPSPlayer::tryBlock(float& damage, engine::Transform* attacker, bool isMeleeAttack) {
  kit::WeaponBehavior* w = currentWeaponComponent.get();
  if (!attacker || !w || !w->zoomIsBlock || w->blockDefense <= 0 || !zoomed) return false;
  if (w->onlyBlockMelee && !isMeleeAttack) return false;
  if (engine().now() <= w->shootStartTime + w->fireRate)
    return false;  // no block right after a swing
  const engine::Vec3 toAttacker = (attacker->position() - transform().position()).normalized();
  blockAngle = toAttacker.dot(transform().forward());
  if (blockAngle <= w->blockCoverage) return false;
  play(otherfx.get(), w->blockSound);
  showBlockParticles();
  blockState = true;
  damage *= 1 - w->blockDefense;
  return true;
}

void FPSPlayer::showBlockParticles() {
  engine::Object* fx = blockParticles.get();
  engine::Object* cam = mainCamTransform.get();
  if (!fx || !cam) return;
  kit::CameraControl* cc = cameraControlComponent.get();
  const float reach = blockParticlesPos + (cc ? cc->zoomDistance + cc->currentDistance : 0);
  fx->transform().setPosition(cam->transform().position() + cam->transform().forward() * reach);
  for (engine::ParticleSystem* ps : fx->getComponentsInChildren<engine::ParticleSystem>(true))
    ps->emit(1);
}

void FPSPlayer::painSound(float damage) {
  const float now = engine().now();
  bool played = false;
  kit::CharacterMotor* m = movementComponent.get();
  if (m && m->holdingBreath) {
    if (now > gotHitTimer && painDrown) {
      play(otherfx.get(), painDrown);
      played = true;
    }
  } else if (!blockState && now > gotHitTimer && painBig && painLittle) {
    play(otherfx.get(), damage > 30 || hitPoints < 40 ? painBig : painLittle);
    played = true;
  }
  if (played) gotHitTimer = now + engine().randomRange(0.5f, 0.75f);
}

void FPSPlayer::kickCamera(float damage) {
  engine::Object* cam = mainCamTransform.get();
  if (!cam) return;
  // From the raw bits, like the engine's own draws, so a seed kicks alike on every library.
  auto draw = [this] { return static_cast<int>(engine().random()() % 201) - 100; };
  const int a = player_rules::pushFromZero(draw());
  const int b = player_rules::pushFromZero(draw());
  engine::Transform& t = cam->transform();
  const engine::Vec3 e = t.localEulerAngles();
  const engine::Quat target =
      engine::Quat::euler(e.x - static_cast<float>(a), e.y - static_cast<float>(b), e.z);
  kit::WeaponBehavior* w = currentWeaponComponent.get();
  const float amount =
      player_rules::kickAmount(damage, painScreenKickAmt, zoomed, w && w->zoomIsBlock, blockState);
  t.setLocalRotation(kit::slerp(t.localRotation(), target, amount));
}

// ---- death and restart ----

void FPSPlayer::Die() {
  bulletTimeActive = false;
  kit::CharacterMotor* m = movementComponent.get();
  play(otherfx.get(), m && m->drowning ? dieDrown : die);
  stopMoving();
  fadeToBlack();
}

void FPSPlayer::RestartMap() {
  engine().setTimeScale(1);
  fadeToBlack();
  restarting = true;
  stopMoving();
  if (kit::WeaponBehavior* w = currentWeaponComponent.get()) w->shooting = false;
  // The menu would stay up over the fade; input reads nothing from here on anyway.
  if (kit::InGameMenu* menu = inGameMenuComponent.get()) menu->setEnabled(false);
  menuDisplayed = false;
  paused = false;
  if (!reloadPending_) {
    reloadPending_ = true;
    startRoutine(ReloadAfterFade());
  }
}

// The level comes back fresh once the screen is black. Counted in real time: the level-end
// freeze of a dead player may stop game time in the middle of the fade.
engine::Routine FPSPlayer::ReloadAfterFade() {
  co_await engine::waitRealSeconds(kRestartFadeSeconds);
  engine().setTimeScale(1);
  if (initialFixedTime > 0) engine().setFixedDeltaTime(initialFixedTime);
  engine().loadScene(engine().activeSceneIndex());
}

void FPSPlayer::stopMoving() {
  if (kit::CharacterMotor* m = movementComponent.get()) {
    m->inputX = 0;
    m->inputY = 0;
    m->cancelSprint = true;
  }
}

void FPSPlayer::fadeToBlack() {
  fade(engine::Color::black(), kRestartFadeSeconds, false);
}

}  // namespace game
