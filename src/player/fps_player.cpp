// FPSPlayer: reflected fields, start-up and the small helpers the other two files share.
#include "player/fps_player.h"

#include "game/shared_names.h"
#include "host/reward_controller.h"
#include "platform/character_kit/pain_fade.h"
#include "platform/character_kit/screen_fade.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/camera.h"

namespace game {

// Overwrites the record with the latest ray result. A miss resets all of it, so that no point,
// distance or collider of an earlier hit can be read as current.
void FPSPlayer::RayHit::record(const std::optional<engine::RaycastHit>& h) {
  if (!h) {
    *this = RayHit{};
    return;
  }
  point = h->point;
  normal = h->normal;
  distance = h->distance;
  collider = h->collider;
}

// ---- start-up ----

void FPSPlayer::start() {
  if (removeTemplateRoot) dissolveTemplateRoot();
  // Has to come before fetchComponents(), which reaches the camera's parent, the camera control
  // and, through that, the weapon object from this reference.
  if (engine::Camera* cam = engine::Camera::main(engine())) mainCamTransform = &cam->object();
  fetchComponents();
  npcManagerObj = engine().find("NPC Manager");
  if (engine::Object* m = npcManagerObj.get())
    npcRegistryComponent = m->getComponent<kit::NPCRegistry>();
  setUpAudio();
  engine().setTimeScale(1);
  // The step the game is made for, not the running one: a level left in slow motion leaves the
  // running step scaled down, and taking that as the start would shrink it again on every play.
  initialFixedTime = engine().settings().fixedDeltaTime;
  // Set together with the time scale of 1 above, so play begins at normal speed whatever the
  // previous level left behind. onDestroy() sets the same step again.
  engine().setFixedDeltaTime(initialFixedTime);
  usePressTime = 0;
  useReleaseTime = -8;
  switchOffLayerCollisions();
  fade(engine::Color::black(), 2, true);

  // Null when the template is empty; the block below then leaves the health readouts and text
  // untouched.
  healthGuiObjInstance = createDisplay(healthGuiObj);
  if (showHelpText) helpGuiObjInstance = createDisplay(helpGuiObj);
  createCrosshairs();
  // The display is filled before it is hidden, so with showHealth off its readout references are
  // still bound and hold the starting value.
  if (engine::Object* d = healthGuiObjInstance.get()) {
    setUpDisplay(d, hitPoints, healthReadout, healthReadouts, healthGuiText);
    if (!showHealth) d->setActive(false);
  }
  // The hunger display is made only here: a player that starts with usePlayerHunger off gets none
  // from start-up, and the readout references stay as they were. Thirst below works the same way.
  if (usePlayerHunger)
    if (engine::Object* d = createDisplay(hungerGuiObj)) {
      hungerGuiObjInstance = d;
      setUpDisplay(d, hungerPoints, hungerReadout, hungerReadouts, HungerGUIText);
      // setUpDisplay() writes the current value only; the maximum goes into the second number of
      // each readout found. It is copied once, so a later change of maxHungerPoints does not reach
      // the display through this code.
      for (auto* r : d->getComponentsInChildren<kit::HudReadout>(true)) r->second = maxHungerPoints;
    }
  if (usePlayerThirst)
    if (engine::Object* d = createDisplay(thirstGuiObj)) {
      thirstGuiObjInstance = d;
      setUpDisplay(d, thirstPoints, thirstReadout, thirstReadouts, ThirstGUIText);
      for (auto* r : d->getComponentsInChildren<kit::HudReadout>(true)) r->second = maxThirstPoints;
    }
  engine().log("开始游戏");
  // Comes last, when the references are fetched and the displays exist.
  RewardController::Report(engine(), names::kPanelPlaying);
}

// The template root only groups the character's parts in scene data; the parts live on as
// top-level objects so that nothing above them moves them.
void FPSPlayer::dissolveTemplateRoot() {
  engine::Object* root = object().parent();
  if (!root) return;
  // A copy of the list, because setParent() takes parts away from the root while the loop runs.
  // The player's own object is among them, as the root is its parent.
  const std::vector<engine::Object*> parts = root->children();
  for (engine::Object* p : parts) p->setParent(nullptr);
  // Only after the loop, when the parts no longer hang under the root and cannot go with it.
  engine().destroy(root);
}

// Collects the components from three places: the player's own object, the main camera with its
// parent, and the weapon object the camera control names. Each step is guarded, so a missing
// camera or weapon leaves the references that depend on it unassigned instead of failing.
void FPSPlayer::fetchComponents() {
  ironSightsComponent = getComponent<kit::IronSights>();
  inputComponent = getComponent<kit::InputControl>();
  movementComponent = getComponent<kit::CharacterMotor>();
  worldRecenterComponent = getComponent<kit::WorldRecenter>();
  engine::Object* cam = mainCamTransform.get();
  engine::Object* rig = cam ? cam->parent() : nullptr;
  if (rig) mouseLookComponent = rig->getComponent<kit::MouseLook>();
  if (cam) cameraControlComponent = cam->getComponent<kit::CameraControl>();
  // Replaces a weaponObj set in scene data, but only when there is a camera control; without one
  // the scene's value stays and the weapon components are taken from it.
  if (kit::CameraControl* cc = cameraControlComponent.get()) weaponObj = cc->weaponObj.get();
  if (engine::Object* w = weaponObj.get()) {
    weaponEffectsComponent = w->getComponent<kit::WeaponEffects>();
    weaponInventoryComponent = w->getComponent<kit::WeaponInventory>();
  }
  if (rig) inGameMenuComponent = rig->getComponent<kit::InGameMenu>();
  menuDisplayed = false;
}

// Roles go by the order of the audio sources on the player: the first becomes otherfx, the second
// hitmarkfx. Reordering them swaps the two roles. With a single source hitmarkfx keeps the value
// it had.
void FPSPlayer::setUpAudio() {
  // Cleared first, so that running this again does not list the same sources twice.
  aSources.clear();
  for (engine::AudioSource* s : object().getComponents<engine::AudioSource>()) {
    s->spatialBlend = 0;
    aSources.emplace_back(s);
  }
  if (!aSources.empty()) otherfx = aSources[0].get();
  if (aSources.size() > 1) hitmarkfx = aSources[1].get();
}

// Each entry is a pair of layer numbers that shall ignore each other; {12, 12} makes objects of
// layer 12 ignore their own kind. The pairs are set on the engine's physics bridge, so they apply
// to whole layers and not just to this player.
void FPSPlayer::switchOffLayerCollisions() {
  static constexpr int kPairs[][2] = {{11, 12}, {12, 12}, {8, 2}, {8, 13},
                                      {8, 12},  {8, 11},  {8, 10}};
  for (const auto& p : kPairs) engine().physicsBridge().ignoreLayerCollision(p[0], p[1], true);
}

void FPSPlayer::onDestroy() {
  // Slow motion scales the fixed step down; without this line the scaled step would outlive the
  // player. The check keeps a zero or negative value from becoming the engine's step.
  if (initialFixedTime > 0) engine().setFixedDeltaTime(initialFixedTime);
}

// Makes a HUD display from its template, at the origin with the player's rotation. An empty
// template gives null, which callers store or test, so a scene can leave out a display it does not
// want.
engine::Object* FPSPlayer::createDisplay(const engine::TemplateRef& t) {
  if (!t) return nullptr;
  return engine().instantiate(*t, {}, transform().rotation());
}

// Creates the crosshair and the hit marker, both optional, and sets their starting look. It writes
// the alpha of the reticle colours itself, so the alpha given in scene data for reticleColor and
// pickupReticleColor is lost.
void FPSPlayer::createCrosshairs() {
  // Shares of the screen, not pixels: 0.5 across and 0.5 up is the middle at any resolution.
  const engine::Vec3 screenCentre{0.5f, 0.5f, 0};
  if (CrosshairGuiObj) {
    CrosshairGuiObjInstance =
        engine().instantiate(*CrosshairGuiObj, screenCentre, transform().rotation());
    if (engine::Object* o = CrosshairGuiObjInstance.get())
      CrosshairGuiTexture = o->getComponent<engine::GuiTexture>();
  }
  // Tested apart from the template, as the reference is also null when the created object carries
  // no GuiTexture.
  if (engine::GuiTexture* g = CrosshairGuiTexture.get()) g->texture = aimingReticle;
  if (hitmarkerGuiObj) {
    hitmarkerGuiObjInstance =
        engine().instantiate(*hitmarkerGuiObj, screenCentre, transform().rotation());
    if (engine::Object* o = hitmarkerGuiObjInstance.get())
      hitmarkerGuiTexture = o->getComponent<engine::GuiTexture>();
  }
  engine::GuiTexture* marker = hitmarkerGuiTexture.get();
  if (marker) {
    marker->texture = hitmarkerReticle;
    // The marker exists from the start but stays disabled until a hit has to be shown.
    marker->setEnabled(false);
  }
  pickupReticleColor.a = 0.5f;
  // With the crosshair on, reticleColor gets a quarter of full opacity and the marker its own
  // colour; the crosshair texture is not tinted here. With it off, both textures take reticleColor
  // at alpha 0, so the hit marker stays invisible even if it is enabled later.
  if (crosshairEnabled) {
    reticleColor.a = 0.25f;
    if (marker) marker->color = hitmarkerColor;
  } else {
    reticleColor.a = 0;
    if (engine::GuiTexture* g = CrosshairGuiTexture.get()) g->color = reticleColor;
    if (marker) marker->color = reticleColor;
  }
}

// Binds one display to the caller's references and writes the starting value. Health, hunger and
// thirst share it, each passing its own readout, list and text. The display must not be null.
void FPSPlayer::setUpDisplay(engine::Object* display, float value,
                             engine::Ref<kit::HudReadout>& readout,
                             std::vector<engine::Ref<kit::HudReadout>>& list,
                             engine::Ref<engine::Text>& text) {
  // The readout on the display object itself; when there is none, the text reference is left as it
  // was.
  readout = display->getComponent<kit::HudReadout>();
  list.clear();
  for (kit::HudReadout* r : display->getComponentsInChildren<kit::HudReadout>(true))
    list.emplace_back(r);
  // Start-up shows the value as it is; rounding starts with the first refresh.
  if (kit::HudReadout* r = readout.get()) {
    r->value = value;
    text = r->text();
  }
  // The second readout in the list repeats the value. With three readouts, list[1] is written here
  // and list[2] is not.
  if (list.size() > 1)
    if (kit::HudReadout* second = list[1].get()) second->value = value;
}

// ---- shared helpers ----

void FPSPlayer::play(engine::AudioSource* source, const engine::AudioClip& clip) {
  // A missing source or an empty clip means no sound, so callers can pass optional scene data
  // without checking it. The volume is always 1.
  if (source && clip) source->playOneShot(clip, 1);
}

// Starts a full-screen fade on an overlay made for this call, unlike painFlash(), which keeps its
// overlay. Without a template, or without a ScreenFade on it, no fade starts.
void FPSPlayer::fade(engine::Color color, float length, bool fadeIn) {
  if (!levelLoadFadeObj) return;
  if (engine::Object* o = engine().instantiate(*levelLoadFadeObj))
    if (auto* f = o->getComponent<kit::ScreenFade>()) f->fade(color, length, fadeIn);
}

void FPSPlayer::painFlash(const engine::Color& color) {
  if (!painFadeObj) return;
  // One overlay, shown again on each hit: building one a hit allocates under fire.
  engine::Object* o = painFlash_.get();
  if (o)
    o->setActive(true);
  else
    painFlash_ = o = engine().instantiate(*painFadeObj);
  if (!o) return;
  if (auto* f = o->getComponent<kit::PainFade>()) {
    // Set before fadeIn() and on each call, so that an overlay just created is already marked for
    // reuse during its first flash.
    f->reusable = true;
    f->fadeIn(color, painTexture, 0.75f);
  }
}

// False also when no camera control was found, so first person is the fallback.
bool FPSPlayer::thirdPerson() const {
  kit::CameraControl* cc = cameraControlComponent.get();
  return cc && cc->thirdPersonActive;
}

// ---- reflection ----

namespace {
using P = FPSPlayer;

// A template, like the groups after it, because the descriptor's type is known only inside the
// generic lambda in registerFpsPlayer(). Start-up fills most of these references; it does not
// touch currentWeaponComponent, weaponPivotComponent or npcUnderCrosshair.
template <class T>
void registerReferences(T& t) {
  // The string is the registered name and is independent of the member: renaming the member alone
  // changes nothing outside, while changing the string changes the name the field is found by.
  t.field("ironSightsComponent", &P::ironSightsComponent, "start-up: from the player");
  t.field("inputComponent", &P::inputComponent, "start-up: from the player");
  t.field("movementComponent", &P::movementComponent, "start-up: from the player");
  t.field("weaponInventoryComponent", &P::weaponInventoryComponent,
          "start-up: from the weapon object");
  t.field("worldRecenterComponent", &P::worldRecenterComponent, "start-up: from the player");
  t.field("currentWeaponComponent", &P::currentWeaponComponent, "the weapon in hand");
  t.field("mouseLookComponent", &P::mouseLookComponent, "start-up: the main camera's parent");
  t.field("weaponEffectsComponent", &P::weaponEffectsComponent, "start-up: from the weapon object");
  t.field("weaponPivotComponent", &P::weaponPivotComponent, "set by the weapon pivot");
  t.field("cameraControlComponent", &P::cameraControlComponent, "start-up: the main camera");
  t.field("npcRegistryComponent", &P::npcRegistryComponent, "start-up: on \"NPC Manager\"");
  t.field("npcManagerObj", &P::npcManagerObj, "start-up: the object \"NPC Manager\"");
  t.field("npcUnderCrosshair", &P::npcUnderCrosshair, "NPC AI component under the crosshair");
}

// Templates and the objects made from them sit side by side: start-up reads a field such as
// healthGuiObj and stores the result in healthGuiObjInstance. No start-up step creates anything
// from ammoGuiObj.
template <class T>
void registerDisplays(T& t) {
  t.field("children", &P::children);
  t.field("weaponCameraObj", &P::weaponCameraObj);
  t.field("weaponObj", &P::weaponObj, "start-up: the camera control's weapon object");
  t.field("painFadeObj", &P::painFadeObj, "pain-flash overlay template");
  t.field("levelLoadFadeObj", &P::levelLoadFadeObj, "fade overlay template");
  t.field("healthGuiObj", &P::healthGuiObj, "health display template");
  t.field("healthGuiObjInstance", &P::healthGuiObjInstance);
  t.field("ammoGuiObj", &P::ammoGuiObj, "ammunition display template");
  t.field("hungerGuiObj", &P::hungerGuiObj, "hunger display template");
  t.field("hungerGuiObjInstance", &P::hungerGuiObjInstance);
  t.field("thirstGuiObj", &P::thirstGuiObj, "thirst display template");
  t.field("thirstGuiObjInstance", &P::thirstGuiObjInstance);
  t.field("helpGuiObj", &P::helpGuiObj, "help-text display template");
  t.field("helpGuiObjInstance", &P::helpGuiObjInstance);
  t.field("CrosshairGuiObj", &P::CrosshairGuiObj, "crosshair display template");
  t.field("CrosshairGuiObjInstance", &P::CrosshairGuiObjInstance);
  t.field("CrosshairGuiTexture", &P::CrosshairGuiTexture);
  t.field("hitmarkerGuiObj", &P::hitmarkerGuiObj, "hit-marker display template");
  t.field("hitmarkerGuiObjInstance", &P::hitmarkerGuiObjInstance);
  t.field("hitmarkerGuiTexture", &P::hitmarkerGuiTexture);
  t.field("healthy", &P::healthy, "HUD health number");
  t.field("healthbar", &P::healthbar, "HUD health bar");
  t.field("onscreen", &P::onscreen, "on-screen HUD");
  t.field("adsshow", &P::adsshow);
  t.field("failed", &P::failed, "level-failed panel");
  t.field("cleared", &P::cleared, "level-cleared panel");
  // This field and the next two are bound together by setUpDisplay(); the hunger and thirst trios
  // below are bound in the same way, but only when that need is in use at start-up.
  t.field("healthReadout", &P::healthReadout);
  t.field("healthReadouts", &P::healthReadouts);
  t.field("healthGuiText", &P::healthGuiText);
  t.field("hungerReadout", &P::hungerReadout);
  t.field("hungerReadouts", &P::hungerReadouts);
  t.field("HungerGUIText", &P::HungerGUIText);
  t.field("thirstReadout", &P::thirstReadout);
  t.field("thirstReadouts", &P::thirstReadouts);
  t.field("ThirstGUIText", &P::ThirstGUIText);
}

template <class T>
void registerCrosshairAndHealth(T& t) {
  t.field("crosshairWidth", &P::crosshairWidth);
  t.field("crossRect", &P::crossRect, "crosshair pixel rectangle around its anchor");
  t.field("crosshairSize", &P::crosshairSize, "crosshair edge as a share of the screen width");
  t.field("oldWidth", &P::oldWidth);
  t.field("hitTime", &P::hitTime);
  t.field("hitMarkerState", &P::hitMarkerState);
  t.field("mainCamTransform", &P::mainCamTransform, "start-up: the main camera");
  // Acts once, at the very beginning of start(), and removes the player's direct parent only;
  // higher ancestors are not touched.
  t.field("removeTemplateRoot", &P::removeTemplateRoot, "dissolve the player template root");
  // The limit is 1, not 0: the damage indicator treats 0.5 hit points as dead and hides its mark.
  t.field("hitPoints", &P::hitPoints, "alive while 1 or more");
  t.field("maximumHitPoints", &P::maximumHitPoints, "healing ceiling");
  t.field("showHealth", &P::showHealth);
  t.field("showAmmo", &P::showAmmo);
  t.field("showHpUnderZero", &P::showHpUnderZero, "false: damage to the dead sets hit points to 0");
  t.field("invulnerable", &P::invulnerable);
  // Tells whether damagedFrom means anything. The damage indicator tests this flag first, so code
  // that sets a position has to set the flag with it.
  t.field("damagedFromKnown", &P::damagedFromKnown, "the last blow came from somewhere");
  // A point in world space; the damage indicator converts it to the camera's space on each update,
  // so the mark turns as the player looks round.
  t.field("damagedFrom", &P::damagedFrom, "where the last blow came from");
  t.field("regenerateHealth", &P::regenerateHealth);
  t.field("maxRegenHealth", &P::maxRegenHealth);
  t.field("healthRegenDelay", &P::healthRegenDelay, "seconds after damage");
  t.field("healthRegenRate", &P::healthRegenRate, "hit points per second");
  // On the clock of engine().now(). With the indicator's showFor at 1.2, a blow at 10.0 is marked
  // up to 11.2.
  t.field("timeLastDamaged", &P::timeLastDamaged);
}

template <class T>
void registerNeeds(T& t) {
  // Read at start-up to decide whether the hunger display is created; switching it on later does
  // not create one by itself.
  t.field("usePlayerHunger", &P::usePlayerHunger);
  t.field("maxHungerPoints", &P::maxHungerPoints);
  t.field("hungerInterval", &P::hungerInterval, "seconds per automatic rise of 1");
  t.field("hungerPoints", &P::hungerPoints);
  t.field("lastHungerTime", &P::lastHungerTime);
  t.field("lastStarveTime", &P::lastStarveTime);
  t.field("starveInterval", &P::starveInterval, "seconds between starvation damage");
  t.field("starveDmgAmt", &P::starveDmgAmt, "hit points added per starvation damage");
  t.field("usePlayerThirst", &P::usePlayerThirst);
  t.field("maxThirstPoints", &P::maxThirstPoints);
  t.field("thirstInterval", &P::thirstInterval, "seconds per automatic rise of 1");
  t.field("thirstPoints", &P::thirstPoints);
  t.field("lastThirstTime", &P::lastThirstTime);
  t.field("lastThirstDmgTime", &P::lastThirstDmgTime);
  t.field("thirstDmgInterval", &P::thirstDmgInterval, "seconds between thirst damage");
  t.field("thirstDmgAmt", &P::thirstDmgAmt, "hit points added per thirst damage");
}

// Mixes settings with run-time state. Start-up overwrites several of the state fields, so values
// given for those in scene data do not last.
template <class T>
void registerEffectsAndZoom(T& t) {
  t.field("allowBulletTime", &P::allowBulletTime);
  t.field("showHelpText", &P::showHelpText);
  t.field("gotHitTimer", &P::gotHitTimer);
  t.field("PainColor", &P::PainColor, "pain-flash tint");
  t.field("painTexture", &P::painTexture);
  t.field("painFadeColor", &P::painFadeColor);
  t.field("painScreenKickAmt", &P::painScreenKickAmt, "camera-kick scale");
  t.field("bulletTimeSpeed", &P::bulletTimeSpeed, "time scale aimed at in bullet time");
  t.field("sloMoMoveSpeed", &P::sloMoMoveSpeed, "movement speed multiplier in bullet time");
  t.field("pausedTime", &P::pausedTime);
  t.field("bulletTimeActive", &P::bulletTimeActive);
  t.field("backstabBtTime", &P::backstabBtTime);
  t.field("backstabBtState", &P::backstabBtState);
  // Start-up replaces this with the step from the engine's settings, and onDestroy() hands it back
  // to the engine; code in between has to leave it unscaled.
  t.field("initialFixedTime", &P::initialFixedTime);
  t.field("usePressTime", &P::usePressTime);
  t.field("useReleaseTime", &P::useReleaseTime);
  t.field("useState", &P::useState);
  t.field("pressButtonUpState", &P::pressButtonUpState);
  t.field("objToPickup", &P::objToPickup);
  t.field("zoomBtnState", &P::zoomBtnState);
  t.field("zoomStopTime", &P::zoomStopTime);
  t.field("zoomed", &P::zoomed);
  t.field("zoomStart", &P::zoomStart);
  t.field("zoomStartState", &P::zoomStartState);
  t.field("zoomEnd", &P::zoomEnd);
  t.field("zoomEndState", &P::zoomEndState);
  t.field("zoomDelay", &P::zoomDelay, "zoom tap length");
  t.field("dzAiming", &P::dzAiming);
  // Start-up looks at this once to choose the reticle's alpha, 0.25 or 0; a later change needs the
  // colours set again to show.
  t.field("crosshairEnabled", &P::crosshairEnabled);
  t.field("crosshairVisibleState", &P::crosshairVisibleState);
  t.field("crosshairTextureState", &P::crosshairTextureState);
  t.field("useSwapReticle", &P::useSwapReticle);
}

template <class T>
void registerReticlesAndRays(T& t) {
  t.field("aimingReticle", &P::aimingReticle);
  t.field("hitmarkerReticle", &P::hitmarkerReticle);
  t.field("pickupReticle", &P::pickupReticle);
  t.field("swapReticle", &P::swapReticle);
  t.field("noPickupReticle", &P::noPickupReticle);
  t.field("pickupTex", &P::pickupTex);
  // Red, green and blue come from the data, but start-up forces the alpha to 0.5.
  t.field("pickupReticleColor", &P::pickupReticleColor);
  t.field("reticleColor", &P::reticleColor);
  // Used at start-up only while the crosshair is enabled; otherwise the marker takes the
  // transparent reticleColor.
  t.field("hitmarkerColor", &P::hitmarkerColor);
  t.field("rayMask", &P::rayMask, "layer bits the crosshair, use and command rays hit");
  t.field("reachDistance", &P::reachDistance, "use reach, metres");
  // hit and hit2 are run-time ray records, not scene data.
  t.field("camCrosshairPos", &P::camCrosshairPos);
  t.field("crosshairPos", &P::crosshairPos);
  t.field("raycastCrosshair", &P::raycastCrosshair);
  t.field("pickUpBtnState", &P::pickUpBtnState);
  t.field("restarting", &P::restarting);
}

template <class T>
void registerSoundsAndMenu(T& t) {
  t.field("painLittle", &P::painLittle);
  t.field("painBig", &P::painBig);
  t.field("painDrown", &P::painDrown);
  t.field("gasp", &P::gasp);
  t.field("catchBreath", &P::catchBreath);
  t.field("die", &P::die);
  t.field("dieDrown", &P::dieDrown);
  t.field("jumpfx", &P::jumpfx);
  t.field("enterBulletTimeFx", &P::enterBulletTimeFx);
  t.field("exitBulletTimeFx", &P::exitBulletTimeFx);
  t.field("hitMarker", &P::hitMarker);
  t.field("blockParticles", &P::blockParticles);
  t.field("blockParticlesPos", &P::blockParticlesPos);
  // Rebuilt by setUpAudio(), so entries given in data are dropped.
  t.field("aSources", &P::aSources, "start-up: the audio sources on the player");
  t.field("otherfx", &P::otherfx);
  t.field("hitmarkfx", &P::hitmarkfx);
  t.field("bullettimefxstate", &P::bullettimefxstate);
  t.field("blockState", &P::blockState);
  t.field("blockAngle", &P::blockAngle);
  t.field("canBackstab", &P::canBackstab);
  t.field("moveCommandedTime", &P::moveCommandedTime);
  // Reset to false at the end of fetchComponents(), whatever the data says.
  t.field("menuDisplayed", &P::menuDisplayed);
  t.field("menuTime", &P::menuTime);
  t.field("pauseTime", &P::pauseTime);
  t.field("paused", &P::paused);
  t.field("inGameMenuComponent", &P::inGameMenuComponent, "start-up: the main camera's parent");
  t.field("addshow", &P::addshow, "once flag of the advert step");
  t.field("healthReward", &P::healthReward, "health-reward button; may be empty");
  t.field("damageReward", &P::damageReward, "damage-reward button");
}

// Registers methods by name, so a caller that holds only the string can reach them; renaming a
// method in C++ leaves its registered string as it is.
template <class T>
void registerOperations(T& t) {
  // The cast names the member that takes one float, so the choice stays fixed if the name has
  // overloads. ApplyDamage below is bound the same way.
  t.op("HealPlayer", static_cast<void (P::*)(float)>(&P::HealPlayer));
  t.op("UpdateHunger", &P::UpdateHunger);
  t.op("UpdateThirst", &P::UpdateThirst);
  t.op("ApplyDamage", static_cast<void (P::*)(float)>(&P::ApplyDamage));
  t.op("Die", &P::Die);
  t.op("RestartMap", &P::RestartMap);
  t.op("UpdateHitTime", &P::UpdateHitTime);
  t.op("UpdateHitmarker", &P::UpdateHitmarker);
  t.routine("DoCheck", &P::DoCheck);
  t.op("UpdateReticle", &P::UpdateReticle);
  t.op("GetHealthReward", &P::GetHealthReward);
  t.op("GetDamageReward", &P::GetDamageReward);
  t.op("GetMissionReward", &P::GetMissionReward);
  t.op("ShowDamageReward", &P::ShowDamageReward);
}

}  // namespace
// Registers the type in one add() call; the groups split a long list and share the descriptor t. A
// new field belongs in one group only, and a new group has to be called here or its fields stay
// unregistered.
void registerFpsPlayer(engine::TypeRegistry& registry) {
  registry.add<FPSPlayer>("FPSPlayer", [](auto& t) {
    registerReferences(t);
    registerDisplays(t);
    registerCrosshairAndHealth(t);
    registerNeeds(t);
    registerEffectsAndZoom(t);
    registerReticlesAndRays(t);
    registerSoundsAndMenu(t);
    registerOperations(t);
  });
}

// Finds the player for code that asks often, such as the damage indicator on each update. The
// caller's reference is kept as long as its player is neither destroyed nor inactive; otherwise
// the engine is searched. The result may be null.
FPSPlayer* activePlayer(engine::Engine& e, engine::Ref<FPSPlayer>& cache) {
  FPSPlayer* p = cache.get();
  // A non-null reference is not enough: a player marked destroyed or switched off in the hierarchy
  // must give way to the one now in play.
  if (p && !p->destroyed() && p->object().activeInHierarchy()) return p;
  p = e.findComponent<FPSPlayer>();
  // A failed search stores null, so the next call searches again and finds a player that has
  // appeared since.
  cache = p;
  return p;
}

}  // namespace game
