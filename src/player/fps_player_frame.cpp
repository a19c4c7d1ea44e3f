// FPSPlayer: the per-frame step, the late step, the hit marker, bullet time and the level end.
#include <algorithm>
#include <string>

#include "game/shared_names.h"
#include "host/reward_controller.h"
#include "platform/ads/ad_service.h"
#include "platform/character_kit/kit_math.h"
#include "platform/engine/engine.h"
#include "platform/engine/widgets/camera.h"
#include "player/fps_player.h"
#include "player/player_rules.h"

namespace game {

using kit::Button;

namespace {
// Shared by UpdateHitmarker, which keeps the marker up this long after a kill, and lateUpdate,
// which tints it, so a kill marker is red for as long as the kill keeps it on screen.
constexpr float kKillMarkerSeconds = 0.5f;
}  // namespace

// The inventory's answer comes first; the weapon last handed over through onWeaponSelected only
// fills in when there is none. The result can still be null, so callers test it.
kit::WeaponBehavior* FPSPlayer::frameWeapon() const {
  kit::WeaponInventory* inv = weaponInventoryComponent.get();
  kit::WeaponBehavior* w = inv ? inv->currentWeaponBehavior() : nullptr;
  return w ? w : currentWeaponComponent.get();
}

// ---- the per-frame step ----

void FPSPlayer::update() {
  hudStep();
  // Runs before vitalsStep, so hit points that step changes reach the bar and the death checks in
  // the next frame.
  deathSteps();
  kit::InputControl* input = inputComponent.get();
  if (input) {
    menuStep();
    pauseStep();
    bulletTimeStep();
  }
  // Must come before zoomInputStep, which derives its tap length from zoomDelay.
  if (kit::IronSights* s = ironSightsComponent.get())
    zoomDelay = player_rules::zoomDelayFor(s->zoomMode, zoomDelay);
  vitalsStep();
  kit::WeaponBehavior* w = frameWeapon();
  if (w && input) zoomInputStep(*w);
  zoomEndStep();
  crosshairSizeStep();
  UpdateHitmarker();
  if (w) {
    crosshairVisibilityStep(*w);
    crosshairTintStep(*w);
  }
  const bool useHeld = input && input->held(Button::Use);
  // The press edge is stamped before useStep runs, while pickUpBtnState still tells whether the
  // button was up in the previous frame; renewing it earlier would hide a fresh press from
  // useStep.
  useEdgeStep(useHeld);
  useStep(useHeld);
  // Renewed even when the use step ends early.
  pickUpBtnState = !useHeld;
}

void FPSPlayer::hudStep() {
  if (engine::Image* bar = healthbar.get()) bar->setFillAmount(hitPoints / 100);
  if (engine::Text* t = healthy.get())
    t->text = std::to_string(player_rules::hudWholeNumber(hitPoints));
}

// Death ends the level from either check, each on its own. Hit points between 0.5 and 1 pass
// both (above 0, and the readout rounds them to 1), yet Die has run; the third check keeps such
// a player from being left dead with no way out.
void FPSPlayer::deathSteps() {
  bool ended = false;
  if (hitPoints <= 0) {
    EndLevel(failed.get());
    ended = true;
  } else if (engine::Object* button = healthReward.get()) {
    // The button is offered only between 0 and 100 hit points, and activeSelf is checked so that
    // the object is switched on a change, not every frame.
    if (hitPoints < 100 && !button->activeSelf()) button->setActive(true);
    if (hitPoints >= 100 && button->activeSelf()) button->setActive(false);
  }
  if (kit::HudReadout* r = healthReadout.get(); r && r->value == 0) {
    EndLevel(failed.get());
    ended = true;
  }
  if (hitPoints < 1 && !ended) EndLevel(failed.get());
}

// The menu opens over running time or the player's own pause only: a clock held at 0 by
// something else (the brief, the pause panel, an outcome panel) is not the player's to start
// or stop, and the press goes to that instead.
void FPSPlayer::menuStep() {
  if (!inputComponent->pressed(Button::Menu)) return;
  if (!menuDisplayed && !paused && engine().timeScale() <= 0) return;
  toggleMenu();
}

// Does nothing when the menu is already closed, since a bare toggle would open it.
void FPSPlayer::closeMenu() {
  if (menuDisplayed) toggleMenu();
}

void FPSPlayer::toggleMenu() {
  kit::InGameMenu* menu = inGameMenuComponent.get();
  // Opening stops the clock and keeps the scale it ran at; closing (which clears pause) goes
  // back to it, whatever set the clock meanwhile.
  if (menuDisplayed) {
    if (menu) menu->setEnabled(false);
    paused = false;
    menuDisplayed = false;
    engine().setTimeScale(menuTime);
  } else {
    if (menu) menu->setEnabled(true);
    menuDisplayed = true;
    // The scale is read before the next line stops the clock; in the other order there would be
    // nothing above 0 left to keep. A menu opened in slow motion at 0.35 closes back to 0.35.
    if (engine().timeScale() > 0 && !paused) menuTime = engine().timeScale();
    engine().setTimeScale(0);
  }
}

void FPSPlayer::pauseStep() {
  // Ignored while the menu is open, because the menu holds the clock with its own saved scale in
  // menuTime.
  if (!inputComponent->pressed(Button::Pause) || menuDisplayed) return;
  if (engine().timeScale() > 0) {
    paused = true;
    pauseTime = engine().timeScale();
    engine().setTimeScale(0);
  } else {
    engine().setTimeScale(pauseTime);
    paused = false;
  }
}

void FPSPlayer::bulletTimeStep() {
  if (!allowBulletTime) return;
  kit::CharacterMotor* m = movementComponent.get();
  if (inputComponent->pressed(Button::BulletTime)) {
    bulletTimeActive = !bulletTimeActive;
    // The floor of 1 keeps a small sloMoMoveSpeed from slowing the player further; the default 2
    // doubles the speed.
    if (m) m->speedMultiplier = bulletTimeActive ? std::max(1.0f, sloMoMoveSpeed) : 1.0f;
  }
  const float scale = engine().timeScale();
  for (engine::AudioSource* s : {otherfx.get(), hitmarkfx.get()})
    if (s) s->pitch = scale;  // sounds slow down with the game
  // A stopped clock must stay stopped: easing on from 0 would undo a pause, the menu or the level
  // end, and the physics step would become 0.
  if (scale <= 0 || restarting) return;
  // The physics step shrinks with the clock, so the number of steps per real second stays the
  // same. A step of 0.02 at scale 0.35 becomes 0.007.
  engine().setFixedDeltaTime(initialFixedTime * scale);
  // bullettimefxstate trails bulletTimeActive, so each sound plays once per change, whether the
  // button or ActivateBulletTime made it.
  if (bulletTimeActive && !bullettimefxstate) {
    play(otherfx.get(), enterBulletTimeFx);
    bullettimefxstate = true;
  } else if (!bulletTimeActive && bullettimefxstate) {
    play(otherfx.get(), exitBulletTimeFx);
    // Needed because ActivateBulletTime clears the flag without touching the motor; a speed raised
    // by the button would otherwise outlast the slow motion.
    if (m) m->speedMultiplier = 1;
    bullettimefxstate = false;
  }
  engine().setTimeScale(
      player_rules::easeTimeScale(scale, bulletTimeActive, bulletTimeSpeed, engine().deltaTime()));
}

void FPSPlayer::zoomInputStep(const kit::WeaponBehavior& w) {
  const float now = engine().now();
  // Scaled with the clock so that a tap lasts equally long for the player in slow motion: 0.4 at
  // scale 0.35 gives 0.14 seconds of game time.
  const float tapLength = zoomDelay * engine().timeScale();
  const bool held = inputComponent->held(Button::Zoom);
  kit::IronSights* sights = ironSightsComponent.get();
  kit::CharacterMotor* m = movementComponent.get();
  // Anything that forbids zooming counts as letting go of the button. If the obstacle passes while
  // the button is still held, the other branch takes it as a new press.
  const bool unavailable = !held || !w.canZoom || blockState || (sights && sights->reloading) ||
                           (m && (m->proneMove || m->hideWeapon));
  if (unavailable) {
    // Only a real release clears blockState, so after a block the button must come up before it
    // can zoom again.
    if (!held) blockState = false;
    if (!zoomEndState) {
      zoomEnd = now;
      zoomEndState = true;
      zoomStartState = false;
      // Tells a hold from a tap. With a tap length of 0.4, a zoom begun at 10.0 and released at
      // 10.2 stays on until the next press, while one released at 10.6 ends here.
      if (now - zoomStart > tapLength) zoomed = false;
    }
  } else if (!zoomStartState) {
    zoomStart = now;
    zoomStartState = true;
    zoomEndState = false;
    if (zoomEnd - now < tapLength) zoomed = !zoomed;
  }
}

void FPSPlayer::zoomEndStep() {
  kit::CharacterMotor* m = movementComponent.get();
  // Repeated outside zoomInputStep because that step is skipped without a weapon or input; moving
  // prone must end the zoom regardless.
  if (m && m->proneMove) {
    zoomEndState = true;
    zoomStartState = false;
    zoomed = false;
  } else if (zoomed) {
    zoomBtnState = false;
    return;
  }
  // zoomBtnState is false while zoomed, so the stop time is stamped once, on the first frame
  // after. crosshairVisibilityStep counts its delay from it.
  if (!zoomBtnState) {
    zoomStopTime = engine().now();
    zoomBtnState = true;
  }
}

void FPSPlayer::crosshairSizeStep() {
  const float width = static_cast<float>(engine().screenWidth());
  const float edge = width * crosshairSize;
  if (oldWidth == width && crossRect.width == edge) return;
  // The offset of minus half the edge centres the square on its position. A width of 1920 and a
  // crosshairSize of 0.05 give an edge of 96 and an offset of -48.
  crossRect = {-edge / 2, -edge / 2, edge, edge};
  if (engine::GuiTexture* g = CrosshairGuiTexture.get()) g->pixelInset = crossRect;
  if (engine::GuiTexture* g = hitmarkerGuiTexture.get()) g->pixelInset = crossRect;
  oldWidth = width;
}

void FPSPlayer::crosshairVisibilityStep(const kit::WeaponBehavior& w) {
  engine::GuiTexture* cross = CrosshairGuiTexture.get();
  kit::IronSights* sights = ironSightsComponent.get();
  const bool reloading = sights && sights->reloading;
  const bool mayShow =
      (!reloading && (!zoomed || (dzAiming && !w.zoomIsBlock) || w.showZoomedCrosshair)) ||
      thirdPerson();
  if (mayShow) {
    // After a zoom the crosshair waits 0.2 seconds and for the reload to finish; until then it
    // stays as it was.
    if (w.reloadDone() && engine().now() > zoomStopTime + 0.2f && !crosshairVisibleState) {
      if (cross) cross->setEnabled(true);
      crosshairVisibleState = true;
    }
  } else if ((w.meleeSwingDelay == 0 || w.zoomIsBlock) && !w.unarmed && crosshairVisibleState) {
    if (cross) cross->setEnabled(false);
    crosshairVisibleState = false;
  }
}

void FPSPlayer::crosshairTintStep(const kit::WeaponBehavior& w) {
  kit::WeaponPivot* pivot = weaponPivotComponent.get();
  // Only the alpha is replaced, so the tint in reticleColor survives. The flags are matched by
  // position and their order must not change.
  reticleColor.a = player_rules::crosshairAlpha(
      {crosshairEnabled, w.showAimingCrosshair, pivot && pivot->deadZoneZooming,
       pivot && pivot->deadZoneLooking, pivot && pivot->swayLeading, thirdPerson(), zoomed});
  if (engine::GuiTexture* g = CrosshairGuiTexture.get()) g->color = reticleColor;
}

void FPSPlayer::useEdgeStep(bool useHeld) {
  const float now = engine().now();
  if (useHeld && !useState) {
    usePressTime = now;
    // Remembers what the last recorded ray hit at the moment of the press, so later steps can
    // compare it with what is under the crosshair then.
    objToPickup = hit.collider.get();
    useState = true;
  }
  if (!useHeld) {
    if (useState) {
      useReleaseTime = now;
      useState = false;
    }
    pressButtonUpState = false;
  }
}

// ---- the late step ----

void FPSPlayer::lateUpdate() {
  kit::WeaponBehavior* w = frameWeapon();
  kit::MouseLook* look = mouseLookComponent.get();
  engine::Vec2 fraction{0.5f, 0.5f};
  // Otherwise the crosshair rests at the centre, which also spares the ray cast.
  if (w && ((look && look->dzAiming) || raycastCrosshair))
    if (auto aimed = aimScreenFraction(*w)) fraction = *aimed;
  crosshairPos = {fraction.x, fraction.y, 0};
  engine::Object* cross = CrosshairGuiObjInstance.get();
  if (cross) {
    // A share of the remaining gap, for a smooth glide: a frame of 0.005 seconds covers 0.4 of it.
    const float t = engine().time().smoothDeltaTime * 80;
    cross->transform().setPosition(kit::lerp(cross->transform().position(), crosshairPos, t));
  }
  // Copied after the crosshair has moved, so the marker does not trail it by a frame.
  if (engine::Object* marker = hitmarkerGuiObjInstance.get(); marker && cross)
    marker->transform().setPosition(cross->transform().position());
  hitmarkerColor.a = 0.2f;
  if (engine::GuiTexture* g = hitmarkerGuiTexture.get())
    g->color = engine().now() < killTime + kKillMarkerSeconds ? killmarkerColor : hitmarkerColor;
}

// Where on the screen the weapon points, as a share of the screen; none leaves the centre.
std::optional<engine::Vec2> FPSPlayer::aimScreenFraction(const kit::WeaponBehavior& w) {
  if (w.unarmed) return std::nullopt;
  engine::Object* cam = mainCamTransform.get();
  auto* camera = cam ? cam->getComponent<engine::Camera>() : nullptr;
  if (!camera) return std::nullopt;
  auto ray =
      engine().physicsBridge().raycast(cam->transform().position(), w.lookDirection.normalized(),
                                       100, static_cast<std::uint32_t>(rayMask));
  hit.record(ray);
  engine::Vec3 aim;
  if (ray) {
    aim = ray->point;
  } else {
    kit::WeaponPivot* pivot = weaponPivotComponent.get();
    // With nothing within 100 units, a point 2000 units along the aim stands in for the hit, far
    // enough for its screen position to depend almost wholly on direction.
    aim = w.aimOrigin + (pivot ? pivot->aimForward() : w.lookDirection) * 2000;
  }
  const int width = engine().screenWidth();
  const int height = engine().screenHeight();
  camCrosshairPos = kit::worldToScreenPoint(*camera, aim, width, height);
  return engine::Vec2{camCrosshairPos.x / static_cast<float>(width),
                      camCrosshairPos.y / static_cast<float>(height)};
}

// ---- hit marker ----

void FPSPlayer::UpdateHitTime() {
  // Cleared so that a new hit sounds again even while the marker from the last one is still up.
  hitMarkerState = false;
  hitTime = engine().now();
}

// A kill is told from a hit: the marker turns red and stays a little longer.
void FPSPlayer::onKillConfirmed() {
  killTime = engine().now();
  // hitMarkerState is left alone, so a kill following its own hit prolongs the marker without a
  // second sound.
  hitTime = killTime;
  engine().trace().emit("player.kill", {});
}

void FPSPlayer::UpdateHitmarker() {
  engine::GuiTexture* marker = hitmarkerGuiTexture.get();
  // A kill at 10.0 holds the marker until 10.5. A plain hit at 10.4 carries it on to 10.7, the
  // last 0.2 seconds in the ordinary colour.
  const float shownFor = engine().now() < killTime + kKillMarkerSeconds ? kKillMarkerSeconds : 0.3f;
  if (engine().now() < hitTime + shownFor) {
    kit::WeaponBehavior* w = frameWeapon();
    const bool melee = w && (w->meleeSwingDelay != 0 || w->meleeActive);
    if (!hitMarkerState && !melee) {
      if (marker) marker->setEnabled(true);
      play(hitmarkfx.get(), hitMarker);
      hitMarkerState = true;
    }
  } else {
    hitMarkerState = false;
    if (marker) marker->setEnabled(false);
  }
}

// ---- bullet time ----

engine::Routine FPSPlayer::ActivateBulletTime(float duration) {
  // A request made during slow motion is dropped, not added to the time left.
  if (bulletTimeActive) co_return;
  bulletTimeActive = true;
  const float start = engine().now();
  while (engine().now() <= start + duration) co_await engine::waitSeconds(0.1f);
  // Only the flag changes here; bulletTimeStep eases the clock back over the following frames.
  bulletTimeActive = false;
}

// ---- level end ----

void FPSPlayer::EndLevel(engine::Object* outcomePanel) {
  // deathSteps calls this every frame while the player is dead, so the latch keeps DoCheck from
  // being started again.
  if (!addshow) {
    startRoutine(DoCheck());
    addshow = true;
  }
  if (outcomePanel) outcomePanel->setActive(true);
  if (engine::Object* hud = onscreen.get()) hud->setActive(false);
  engine().log("游戏结束");
  RewardController::Report(engine(), names::kPanelLevelOver);
}

engine::Routine FPSPlayer::DoCheck() {
  co_await engine::waitSeconds(1);
  ads::requestInterstitial(engine(), names::kAdLevelWon);
  // Stopped last, a second after the end, so the game runs on briefly behind the outcome panel.
  // bulletTimeStep and menuStep both leave a clock at 0 alone here.
  engine().setTimeScale(0);
}

}  // namespace game
