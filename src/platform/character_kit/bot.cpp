#include "platform/character_kit/bot.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/ammo_pickup.h"
#include "platform/character_kit/drink_pickup.h"
#include "platform/character_kit/explosive.h"
#include "platform/character_kit/food_pickup.h"
#include "platform/character_kit/health_pickup.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/location_damage.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/vehicle.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/character_kit/weapon_inventory.h"
#include "platform/character_kit/weapon_pickup.h"
#include "platform/engine/collider.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

constexpr float kDegrees = 57.29577951f;
constexpr float kCornerReached = 0.4f;
constexpr float kReplanSeconds = 2;
constexpr float kStuckSeconds = 1.5f;
constexpr float kMemorySeconds = 2;  // keeps turning toward an enemy it lost this long
constexpr float kPickupScanSeconds = 0.25f;
constexpr float kWobbleSeconds = 0.4f;      // a person's aim drifts to a new error this often
constexpr float kReactAgainSeconds = 0.5f;  // unseen this long, an enemy surprises again
constexpr float kAmmoSearchRange = 30;      // metres a person short of bullets looks for more
constexpr float kScanSpeed = 60;            // degrees a second a person turns looking round
constexpr float kHealthSearchRange = 60;    // metres a hurt person goes back for a health pack
constexpr float kPickupGiveUpSeconds = 30;  // a pickup it cannot get to in this long is let be
constexpr float kBlowShownSeconds = 1.2f;   // the HUD's damage mark shows this long
constexpr float kKnifeRange = 3;     // metres: an enemy this close to an empty gun gets the knife
constexpr float kKnifeReach = 1.2f;  // and is closed with to this
constexpr float kPeekSpacing = 4;    // metres: one look round covers a corner this wide
// A barrel is worth a shot when the enemy stands within this share of its blast radius (it
// takes at least half the blast) and the bot itself is clear of the blast by this much.
constexpr float kBarrelReach = 0.5f;
constexpr float kBarrelSafety = 1;
constexpr float kUseAim = 2;  // degrees: the use ray must meet the target
// Nearer than this to what it uses (a pickup it walked onto while fighting), the eyes may not
// look down far enough to aim at it.
constexpr float kUseStandOff = 0.7f;
constexpr int kTapFrames = 2;
constexpr float kPickupAimSeconds = 2;  // a pickup it cannot aim at for this long is let be
constexpr float kSidestepSeconds = 0.5f;
constexpr float kCornerMargin = 0.35f;
// Driving: rays against what is solid, but neither the player nor interface layers; the car's
// own body is never seen from inside it.
constexpr std::uint32_t kDriveMask = ~((1u << 5) | (1u << 11));
constexpr float kDriveHalfWidth = 1.3f;  // side rays pass a hand beyond the body's sides
constexpr float kDriveFan = 40;          // degrees either side of the car it looks along
constexpr float kDriveFanStep = 8;
constexpr float kDriveTurnCost = 0.25f;  // metres of clearance a degree off the point is worth

engine::Vec3 flat(engine::Vec3 v) {
  v.y = 0;
  return v;
}

float flatDistance(const engine::Vec3& a, const engine::Vec3& b) {
  return flat(a - b).length();
}

// Signed angle in degrees from `from` to `to` about the up axis, right positive.
float yawBetween(const engine::Vec3& from, const engine::Vec3& to) {
  const float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
  float d = (b - a) * kDegrees;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

bool isPickup(const engine::Object& o) {
  return o.getComponent<HealthPickup>() || o.getComponent<AmmoPickup>() ||
         o.getComponent<WeaponPickup>() || o.getComponent<FoodPickup>() ||
         o.getComponent<DrinkPickup>();
}

}  // namespace

void Bot::start() {
  refresh();
  path_.reserve(128);
}

bool Bot::refresh() {
  if (!player_) player_.find(engine());
  if (!input_) input_ = getComponent<InputControl>();
  if (!camera_) camera_ = engine().findWithTag("MainCamera");
  if (!inventory_) inventory_ = object().getComponentInChildren<WeaponInventory>(true);
  if (!registry_) registry_ = engine().findComponent<NPCRegistry>();
  return input_ && camera_;
}

void Bot::begin() {
  if (stopped_) return;
  tried_.reserve(64);  // a level's pickups: trying one in play allocates nothing
  active = true;
  state = "walk";
  refresh();
}

void Bot::end() {
  if (active) release();
  active = false;
  if (!stopped_) state = "idle";
}

void Bot::release() {
  InputControl* in = input_.get();
  if (!in) return;
  in->moveX = in->moveY = in->lookX = in->lookY = 0;
  in->fire = in->reload = in->useHold = in->jump = in->sprint = false;
  in->selectWeapon = 0;
}

void Bot::stop(const char* reason) {
  release();
  active = false;
  stopped_ = true;
  state = "stopped";
  stopReason = reason;
}

// Both ways a level ends freeze the game (the outcome sequence and the player's level end);
// a dead or restarting player has nothing left to play.
bool Bot::levelOver() {
  if (PlayerLink* p = player_.get(); p && (!p->isAlive() || p->isRestarting())) {
    stop("player died");
    return true;
  }
  if (engine().timeScale() == 0) {
    stop("level ended");
    return true;
  }
  return false;
}

void Bot::lateUpdate() {
  if (!active || stopped_) return;
  if (levelOver() || !refresh()) return;
  InputControl& in = *input_;
  in.moveX = in.moveY = in.lookX = in.lookY = 0;
  in.fire = in.jump = false;
  in.selectWeapon = 0;
  if (const float dt = engine().time().unscaledDeltaTime; dt > 0) {
    const engine::Vec3 here = object().transform().position();
    ownSpeed_ = flatDistance(here, lastPosition_) / dt;
    lastPosition_ = here;
  }

  // A step the objective display saw met is over for the bot as well.
  const bool metElsewhere = hasTask_ && task_.source && task_.source->done;
  if (!hasTask_ || metElsewhere || taskDone()) {
    const bool stepOver = hasTask_ && !task_.pickup;
    if (hasTask_) finishTask();
    hasTask_ = nextTask();
    // A person takes in the HUD's new objective before going on.
    if (person && stepOver && hasTask_) pauseFor(readSeconds);
  }
  // At the wheel it keeps its eyes on the road: the car is its way through an ambush.
  if (hasTask_ && atTheWheel()) {
    work();
    return;
  }
  if (person) noticePickups();
  if (hasTask_ && !task_.pickup && phase_ == Phase::Approach) lookForPickups();

  // With nothing left to shoot a person stops trading fire and goes on (or for ammunition),
  // drawing the knife only on an enemy at arm's length.
  NPCAI* enemy = nearestEnemy(true);
  if (person) {
    const bool close = enemy && flatDistance(enemy->transform().position(),
                                             object().transform().position()) <= kKnifeRange;
    if ((outOfAmmo() || holdingMelee()) && !close) enemy = nullptr;
    chooseWeapon(close);
  }
  if (enemy) {
    // Out of sight a while and seen again: a person takes their reaction time again.
    if (engine().now() - lastSeen_ > kReactAgainSeconds) reactingTo_ = nullptr;
    target_ = enemy;
    lastSeen_ = engine().now();
  } else if (NPCAI* t = target_.get();
             t && !t->dead() && engine().now() - lastSeen_ < kMemorySeconds) {
    enemy = t;  // out of sight a moment: it keeps turning toward it
  }
  // The enemy it fought is down: a person stops and looks round before going on.
  if (person && fought_ && !enemy && (!fought_->enabled() || fought_->dead())) {
    fought_ = nullptr;
    pauseFor(lookAroundSeconds);
  }
  if (enemy) {
    fought_ = enemy;
    state = "fight";
    fight(*enemy);
    // An empty gun in a fight: a person gets out of the line of fire to reload.
    if (const WeaponBehavior* w = inventory_ ? inventory_->currentWeaponBehavior() : nullptr;
        person && w && w->ammo > 0 && w->meleeSwingDelay <= 0 &&
        (w->bulletsLeft <= 0 || w->isReloading())) {
      reloadInCover(*enemy);
      return;
    }
    coverSought_ = false;
    if (person && holdingMelee()) {
      if (flatDistance(enemy->transform().position(), object().transform().position()) >
          kKnifeReach)
        walkToward(enemy->transform().position());
      return;
    }
    // Near enough it stands and shoots; farther off it keeps to its way, gun up.
    if (flatDistance(enemy->transform().position(), object().transform().position()) >
            engageDistance &&
        hasTask_)
      walkToward(task_.target ? centreOf(*task_.target) : object().transform().position());
    return;
  }
  reloadIfNeeded(false);
  // Hit by someone it cannot see: a person turns the way the HUD's damage mark points.
  if (person && turnToBlow()) return;
  if (person && engine().time().realTime < pausedUntil_) {
    state = "look";
    in.lookX = kScanSpeed * engine().time().unscaledDeltaTime;
    return;
  }
  if (person && engine().time().realTime < peekUntil_) {
    state = "peek";
    faceAlong(peekToward_);
    return;
  }
  if (!hasTask_) {
    state = park() ? "drive" : "idle";
    in.useHold = false;
    return;
  }
  work();
}

// Seeded, so a run plays the same again: 0.6 to 1.4 times the given time.
void Bot::pauseFor(float seconds) {
  if (seconds <= 0) return;
  pausedUntil_ = engine().time().realTime + seconds * engine().randomRange(0.6f, 1.4f);
}

bool Bot::atTheWheel() const {
  if (task_.action != BotAction::Drive || !task_.target) return false;
  const Vehicle* car = task_.target->getComponent<Vehicle>();
  return car && car->occupied && car->driver() == &object();
}

// ---- choosing what to do ----

bool Bot::nextTask() {
  task_ = Task{};
  phase_ = Phase::Approach;
  planned_ = false;
  auto fromGoal = [&](engine::Object& o, BotGoal* g) {
    task_.target = &o;
    task_.source = g;
    if (g) {
      task_.action = g->parsedAction().value_or(BotAction::Reach);
      task_.radius = g->radius;
      task_.hold = g->holdSeconds;
      task_.driveTo = g->driveTo.get();
    }
  };
  if (engine::Object* g = goal.get()) {
    BotGoal* step = g->getComponent<BotGoal>();
    if (step && step->done) return false;
    fromGoal(*g, step);
    return true;
  }
  if (BotGoal* best = currentObjective(engine())) {
    fromGoal(best->object(), best);
    return true;
  }
  // No steps left: fight whoever is left, nearest first (a person knows of none unseen).
  if (NPCAI* e = person ? nullptr : nearestEnemy(false)) {
    task_.target = &e->object();
    task_.action = BotAction::Clear;
    return true;
  }
  return false;
}

bool Bot::taskDone() {
  engine::Object* t = task_.target.get();
  if (task_.action == BotAction::Clear) {
    if (NPCAI* e = t ? t->getComponent<NPCAI>() : nullptr; e && !e->dead() && e->enabled())
      return false;
    // That one is down: the step holds while anyone else is left (of its group, if it has one).
    const engine::Object* group = task_.source ? task_.source->clearGroup() : nullptr;
    if (NPCAI* e = group ? nearestHostile(engine(), object().transform().position(), group)
                         : nearestEnemy(false)) {
      task_.target = &e->object();
      planned_ = false;
      return false;
    }
    return true;
  }
  if (!t || !t->activeInHierarchy()) return true;  // taken, opened or switched off
  const float d = flatDistance(t->transform().position(), object().transform().position());
  switch (task_.action) {
    case BotAction::Reach:
      return d <= task_.radius;
    case BotAction::Drive:
      if (engine::Object* to = task_.driveTo.get())
        return flatDistance(to->transform().position(), t->transform().position()) <= task_.radius;
      return true;
    default:
      return false;  // use and hold end with their last phase
  }
}

void Bot::finishTask() {
  if (BotGoal* g = task_.source.get()) g->done = true;
  if (engine::Object* t = task_.target.get(); task_.pickup && t) tried_.push_back(t);
  if (task_.source && goal.get() == &task_.source->object()) goal = nullptr;
  input_->useHold = false;
  hasTask_ = false;
}

// Short of a clip's worth in the gun in hand; with the knife in hand, in every gun it owns.
bool Bot::lowOnAmmo() const {
  const WeaponInventory* inv = inventory_.get();
  const WeaponBehavior* w = inv ? inv->currentWeaponBehavior() : nullptr;
  if (!w) return false;
  if (w->meleeSwingDelay <= 0) return w->bulletsLeft + w->ammo < w->bulletsPerClip;
  bool anyGun = false;
  for (int i = 0; i < static_cast<int>(inv->weaponOrder.size()); ++i) {
    const WeaponBehavior* g = inv->weaponAt(i);
    if (!g || !g->haveWeapon || g->meleeSwingDelay > 0) continue;
    if (g->bulletsLeft + g->ammo >= g->bulletsPerClip) return false;
    anyGun = true;
  }
  return anyGun;
}

bool Bot::outOfAmmo() const {
  const WeaponBehavior* w = inventory_ ? inventory_->currentWeaponBehavior() : nullptr;
  return w && w->meleeSwingDelay <= 0 && w->bulletsLeft + w->ammo <= 0;
}

// A pickup near its way becomes a detour: the step it was on is taken up again afterwards.
void Bot::lookForPickups() {
  const float now = engine().now();
  if (now < nextPickupScan_) return;
  nextPickupScan_ = now + kPickupScanSeconds;
  const engine::Vec3 here = object().transform().position();
  engine::Navigation& nav = engine().navigation();
  engine::Object* best = nullptr;
  // Short of bullets a person goes out of their way for ammunition they can see lying about.
  const bool wantAmmo = person && lowOnAmmo();
  float bestDistance = wantAmmo ? kAmmoSearchRange : pickupRange;
  auto consider = [&](engine::Object& found) {
    engine::Object* o = &found;
    if (!isPickup(*o)) return;
    if (wantAmmo && !o->getComponent<AmmoPickup>() &&
        flatDistance(o->transform().position(), here) >= pickupRange)
      return;
    if (std::any_of(tried_.begin(), tried_.end(), [o](const auto& r) { return r == o; })) return;
    const engine::Vec3 p = o->transform().position();
    const float d = flatDistance(p, here);
    if (d >= bestDistance || std::fabs(p.y - here.y) > 2) return;
    if (nav.ready() && !nav.walkableLine(here, p)) return;
    best = o;
    bestDistance = d;
  };
  if (!person) {
    engine().forEachWithTag("Usable", consider);
  } else {
    // A person knows the pickups it has seen. Hurt, or short of bullets, it goes back for one
    // it passed, however it has to walk there.
    const bool wantHealth = hurt();
    for (const auto& ref : seen_) {
      engine::Object* o = ref.get();
      if (!o || !o->activeInHierarchy()) continue;
      if (std::any_of(tried_.begin(), tried_.end(), [o](const auto& r) { return r == o; }))
        continue;
      const bool needed = (wantHealth && o->getComponent<HealthPickup>()) ||
                          (wantAmmo && o->getComponent<AmmoPickup>());
      const float d = flatDistance(o->transform().position(), here);
      if (needed && d < (wantHealth ? kHealthSearchRange : kAmmoSearchRange) &&
          (!best || d < bestDistance)) {
        best = o;
        bestDistance = d;
        continue;
      }
      consider(*o);
    }
  }
  if (!best) return;
  task_ = Task{};
  task_.target = best;
  task_.action = BotAction::Use;
  task_.pickup = true;
  phase_ = Phase::Approach;
  phaseStart_ = now;
  planned_ = false;
}

// What a person sees of the pickups: in view, within reach of the eye and nothing in between.
void Bot::noticePickups() {
  const float now = engine().now();
  if (now < nextNoticeScan_) return;
  nextNoticeScan_ = now + kPickupScanSeconds;
  const engine::Vec3 from = eye();
  const engine::Vec3 fwd = flat(camera_->transform().forward());
  WeaponBehavior* w = inventory_ ? inventory_->currentWeaponBehavior() : nullptr;
  const auto mask = static_cast<std::uint32_t>(w ? w->hitMask : -1);
  engine().forEachWithTag("Usable", [&](engine::Object& o) {
    if (!isPickup(o) || !o.activeInHierarchy()) return;
    if (std::any_of(seen_.begin(), seen_.end(), [&o](const auto& r) { return r == &o; })) return;
    const engine::Vec3 way = centreOf(o) - from;
    const float d = way.length();
    if (d > pickupSightRange || d < 1e-3f) return;
    if (std::fabs(yawBetween(fwd, flat(way))) > sightAngle) return;
    auto hit = engine().physicsBridge().raycast(from, way / d, d, mask);
    if (hit && hit->object() != &o && hit->distance < d - 0.3f) return;
    seen_.push_back(&o);
  });
}

bool Bot::turnToBlow() {
  const PlayerLink* p = player_.get();
  engine::Vec3 from;
  float at = 0;
  if (!p || outOfAmmo() || !p->lastBlowFrom(from, at) || engine().now() > at + kBlowShownSeconds)
    return false;
  state = "turn";
  faceAlong(from);
  return true;
}

bool Bot::holdingMelee() const {
  const WeaponBehavior* w = inventory_ ? inventory_->currentWeaponBehavior() : nullptr;
  return w && w->meleeSwingDelay > 0;
}

// A person with an empty gun and an enemy at arm's length draws the knife; with the enemy gone
// they take up a gun that has bullets again.
void Bot::chooseWeapon(bool enemyClose) {
  WeaponInventory* inv = inventory_.get();
  if (!inv || inv->switching) return;
  const bool dry = outOfAmmo();
  const bool melee = holdingMelee();
  if (!dry && !(melee && !enemyClose)) return;
  int gun = -1, knife = -1;
  for (int i = 0; i < static_cast<int>(inv->weaponOrder.size()); ++i) {
    const WeaponBehavior* w = inv->weaponAt(i);
    if (!w || !w->haveWeapon || i == inv->currentWeapon) continue;
    if (w->meleeSwingDelay > 0) {
      if (knife < 0) knife = i;
    } else if (gun < 0 && w->bulletsLeft + w->ammo > 0) {
      gun = i;
    }
  }
  const int pick = gun >= 0 && !enemyClose ? gun : dry && enemyClose ? knife : -1;
  if (pick >= 0) input_->selectWeapon = pick + 1;
}

bool Bot::hurt() const {
  const PlayerLink* p = player_.get();
  return p && p->currentHitPoints() < hurtShare * p->maxHitPoints();
}

// Behind the nearest cover the enemy cannot see into, or, with none near, backing away from it.
void Bot::reloadInCover(NPCAI& enemy) {
  state = "reload";
  NPCRegistry* r = registry_.get();
  const engine::Vec3 here = object().transform().position();
  if (!coverSought_) {
    coverSought_ = true;
    coverSpot_ = -1;
    WeaponBehavior* w = inventory_ ? inventory_->currentWeaponBehavior() : nullptr;
    const int mask = w ? w->hitMask : -1;
    const engine::Vec3 threatEye = enemy.transform().position() + engine::Vec3{0, 0.6f, 0};
    if (r && r->cover.built())
      coverSpot_ = r->cover.find(engine(), here, threatEye, coverRange, 3, mask, nullptr);
  }
  if (r && coverSpot_ >= 0 && coverSpot_ < r->cover.size())
    walkToward(r->cover.spot(coverSpot_).at);
  else
    stepAwayFrom(enemy.transform().position());
}

NPCAI* Bot::nearestEnemy(bool visibleOnly) {
  NPCRegistry* registry = registry_.get();
  if (!registry) return nullptr;
  const engine::Vec3 here = object().transform().position();
  NPCAI* best = nullptr;
  float bestDistance = 1e30f;
  for (const auto& ref : registry->npcs) {
    engine::Object* o = ref.get();
    if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
    NPCAI* ai = o->getComponent<NPCAI>();
    if (!ai || ai->dead() || !ai->enabled() || ai->factionNum == NPCAI::kPlayerFaction) continue;
    const float d = flatDistance(o->transform().position(), here);
    if (d >= bestDistance || (visibleOnly && (d > sightRange || !sees(*ai)))) continue;
    best = ai;
    bestDistance = d;
  }
  return best;
}

// Within its view and nothing solid in between: the ray the gun would fire meets the enemy or
// one of its hit zones.
bool Bot::sees(NPCAI& enemy) {
  const engine::Vec3 from = eye();
  const engine::Vec3 to = enemy.transform().position() + engine::Vec3{0, aimHeight, 0};
  const engine::Vec3 way = to - from;
  if (std::fabs(yawBetween(flat(camera_->transform().forward()), flat(way))) > sightAngle)
    return false;
  WeaponBehavior* w = inventory_ ? inventory_->currentWeaponBehavior() : nullptr;
  const auto mask = static_cast<std::uint32_t>(w ? w->hitMask : -1);
  auto hit = engine().physicsBridge().raycast(from, way.normalized(), way.length() + 1, mask);
  if (!hit) return false;
  engine::Object* o = hit->object();
  if (!o) return false;
  if (LocationDamage* zone = o->getComponent<LocationDamage>(); zone && zone->npc() == &enemy)
    return true;
  return o->getComponentInParent<NPCAI>() == &enemy;
}

// ---- acting ----

engine::Vec3 Bot::eye() const {
  return camera_->transform().position();
}

engine::Vec3 Bot::standPoint(engine::Object& o, const engine::Vec3& from) const {
  const auto* box = o.getComponent<engine::BoxCollider>();
  if (!box || box->isTrigger) return o.transform().position();
  const engine::Vec3 local = o.transform().inverseTransformPoint(from) - box->center;
  const engine::Vec3 half = box->size * 0.5f;
  const engine::Vec3 nearest{std::clamp(local.x, -half.x, half.x),
                             std::clamp(local.y, -half.y, half.y),
                             std::clamp(local.z, -half.z, half.z)};
  return o.transform().transformPoint(nearest + box->center);
}

engine::Vec3 Bot::centreOf(engine::Object& o) const {
  if (auto* c = o.getComponent<engine::Collider>(); c && !dynamic_cast<engine::CharacterBody*>(c))
    return o.transform().transformPoint(c->center);
  return o.transform().position();
}

bool Bot::aimAt(const engine::Vec3& point) {
  const engine::Vec3 way = point - eye();
  const engine::Vec3 fwd = camera_->transform().forward();
  const float yawError = yawBetween(flat(fwd), flat(way));
  const float pitchNow = std::asin(std::clamp(fwd.y, -1.0f, 1.0f)) * kDegrees;
  const float pitchWant = std::atan2(way.y, flat(way).length()) * kDegrees;
  const float pitchError = pitchWant - pitchNow;
  const float limit = (person ? personTurnSpeed : turnSpeed) * engine().time().unscaledDeltaTime;
  input_->lookX = std::clamp(yawError, -limit, limit);
  input_->lookY = std::clamp(pitchError, -limit, limit);
  return std::fabs(yawError) < fireCone && std::fabs(pitchError) < fireCone;
}

// Walking, it looks where it goes, level with the ground.
void Bot::faceAlong(const engine::Vec3& point) {
  const engine::Vec3 here = eye();
  aimAt({point.x, here.y, point.z});
}

void Bot::walkToward(const engine::Vec3& point) {
  engine::Navigation& nav = engine().navigation();
  const engine::Vec3 here = object().transform().position();
  const float now = engine().now();
  if (!planned_ || flatDistance(point, plannedFor_) > 1 || now - plannedAt_ > kReplanSeconds) {
    planned_ = true;
    plannedFor_ = point;
    plannedAt_ = now;
    corner_ = 0;
    path_.clear();
    if (nav.ready() && !nav.walkableLine(here, point) &&
        nav.findPath(here, point, path_) != engine::PathStatus::None && path_.size() > 1)
      corner_ = 1;
    else
      path_.clear();
  }
  // No headway for a while: plan afresh, hop and step aside, as a person caught on an edge
  // would (each time to the other side).
  if (now - progressTime_ > kStuckSeconds) {
    if (flatDistance(here, progressAt_) < 0.3f) {
      planned_ = false;
      input_->jump = true;
      sidestepUntil_ = now + kSidestepSeconds;
      sidestepRight_ = !sidestepRight_;
    }
    progressAt_ = here;
    progressTime_ = now;
  }
  while (corner_ + 1 < path_.size() && flatDistance(path_[corner_], here) < kCornerReached) {
    // Someone new to the place does not walk blind round a sharp corner: they stop and look
    // along the way it opens onto first.
    if (person && state != "fight" && corner_ > 0 &&
        std::fabs(yawBetween(flat(path_[corner_] - path_[corner_ - 1]),
                             flat(path_[corner_ + 1] - path_[corner_]))) > peekAngle &&
        flatDistance(here, peekedAt_) > kPeekSpacing) {
      peekedAt_ = here;
      peekToward_ = path_[corner_ + 1];
      peekUntil_ = engine().time().realTime + peekSeconds * engine().randomRange(0.6f, 1.4f);
    }
    ++corner_;
  }
  engine::Vec3 aim = path_.empty() ? point : path_[corner_];
  // A corner of the path hugs the wall it turns round; it steers a little wide of it.
  if (corner_ > 0 && corner_ + 1 < path_.size()) {
    const engine::Vec3 in = flat(path_[corner_ - 1] - aim).normalized();
    const engine::Vec3 out = flat(path_[corner_ + 1] - aim).normalized();
    const engine::Vec3 inside = (in + out).normalized();
    aim = aim - inside * kCornerMargin;
  }
  engine::Vec3 way = flat(aim - here);
  if (now < sidestepUntil_) {
    const engine::Vec3 side = flat(object().transform().right()).normalized();
    way = sidestepRight_ ? side : -side;
  }
  if (way.length() < 0.05f) return;
  const engine::Vec3 dir = way.normalized();
  const engine::Vec3 fwd = flat(object().transform().forward()).normalized();
  const engine::Vec3 right = flat(object().transform().right()).normalized();
  // A person walks at an easy pace, not flat out.
  const float pace = person ? personWalk : 1.0f;
  input_->moveY = std::clamp(dir.dot(fwd), -1.0f, 1.0f) * pace;
  input_->moveX = std::clamp(dir.dot(right), -1.0f, 1.0f) * pace;
  if (state != "fight") faceAlong(aim);
}

void Bot::stepAwayFrom(const engine::Vec3& point) {
  engine::Vec3 way = flat(object().transform().position() - point);
  if (way.length() < 0.05f) way = -flat(object().transform().forward());
  const engine::Vec3 dir = way.normalized();
  input_->moveY =
      std::clamp(dir.dot(flat(object().transform().forward()).normalized()), -1.0f, 1.0f);
  input_->moveX = std::clamp(dir.dot(flat(object().transform().right()).normalized()), -1.0f, 1.0f);
}

void Bot::fight(NPCAI& enemy) {
  engine::Vec3 point = enemy.transform().position() + engine::Vec3{0, aimHeight, 0};
  if (Explosive* barrel = barrelBeside(enemy)) point = centreOf(barrel->object());
  bool ready = true;
  if (person) {
    const float now = engine().now();
    if (reactingTo_.get() != &enemy) {
      reactingTo_ = &enemy;
      sightedAt_ = now;
    }
    ready = now - sightedAt_ >= reactionTime;
    point = wander(point);
  }
  const bool onTarget = aimAt(point);
  WeaponBehavior* w = inventory_ ? inventory_->currentWeaponBehavior() : nullptr;
  input_->fire = ready && onTarget && w && (w->bulletsLeft > 0 || w->meleeSwingDelay > 0) &&
                 !w->isReloading() && engine().now() - lastSeen_ < 0.05f;
  reloadIfNeeded(true);
}

// A person's aim is off by an angle that grows with the range and with their own speed, and
// drifts to a new error a few times a second: some shots miss, more at range and on the move.
engine::Vec3 Bot::wander(const engine::Vec3& point) {
  const float now = engine().now();
  if (now >= wobbleUntil_) {
    wobbleUntil_ = now + kWobbleSeconds;
    const float r = std::sqrt(engine().randomRange(0, 1));
    const float a = engine().randomRange(0, 6.2831853f);
    wobble_ = {r * std::cos(a), r * std::sin(a)};
  }
  const engine::Vec3 from = eye();
  const engine::Vec3 way = point - from;
  const float distance = way.length();
  if (distance < 1e-3f) return point;
  const float degrees = aimError + aimErrorPerMetre * distance + aimErrorPerSpeed * ownSpeed_;
  const float off = distance * std::tan(degrees / kDegrees);
  const engine::Vec3 dir = way / distance;
  engine::Vec3 right = engine::Vec3{0, 1, 0}.cross(dir);
  right = right.length() > 1e-4f ? right.normalized() : engine::Vec3{1, 0, 0};
  const engine::Vec3 up = dir.cross(right);
  return point + right * (wobble_.x * off) + up * (wobble_.y * off);
}

// A barrel standing beside the enemy it fights is the better mark, as a person would see it:
// one shot takes the enemy and whoever stands with it. Only one it sees, with the enemy well
// inside the blast and itself well outside; looked for again a few times a second.
Explosive* Bot::barrelBeside(NPCAI& enemy) {
  const float now = engine().now();
  if (now >= nextBarrelScan_ || barrelFor_.get() != &enemy) {
    nextBarrelScan_ = now + kPickupScanSeconds;
    barrelFor_ = &enemy;
    barrel_ = nullptr;
    const engine::Vec3 here = object().transform().position();
    const engine::Vec3 at = enemy.transform().position();
    float best = 1e30f;
    engine().forEachRoot([&](engine::Object& r) {
      r.forEachComponentInChildren<Explosive>([&](Explosive& x) {
        if (x.detonated() || !x.enabled()) return;
        const engine::Vec3 p = centreOf(x.object());
        const float d = flatDistance(p, at);
        if (d > x.blastRadius * kBarrelReach || d >= best) return;
        if (flatDistance(p, here) < x.blastRadius + kBarrelSafety) return;
        if (!seesObject(x.object(), p)) return;
        barrel_ = &x;
        best = d;
      });
    });
  }
  Explosive* barrel = barrel_.get();
  return barrel && !barrel->detonated() ? barrel : nullptr;
}

// The ray the gun would fire toward the point meets the object first.
bool Bot::seesObject(engine::Object& o, const engine::Vec3& point) {
  const engine::Vec3 from = eye();
  const engine::Vec3 way = point - from;
  WeaponBehavior* w = inventory_ ? inventory_->currentWeaponBehavior() : nullptr;
  const auto mask = static_cast<std::uint32_t>(w ? w->hitMask : -1);
  auto hit = engine().physicsBridge().raycast(from, way.normalized(), way.length() + 1, mask);
  return hit && hit->object() == &o;
}

// An empty clip is reloaded at once; a half-empty one when nothing is in sight. The reload
// input is a press: held one frame, let go the next.
void Bot::reloadIfNeeded(bool fighting) {
  if (reloadHeld_) {
    input_->reload = false;
    reloadHeld_ = false;
    return;
  }
  WeaponBehavior* w = inventory_ ? inventory_->currentWeaponBehavior() : nullptr;
  if (!w || w->isReloading() || w->ammo <= 0 || w->meleeSwingDelay > 0) return;
  const bool empty = w->bulletsLeft <= 0;
  // An empty clip: pulling the trigger reloads it. The reload input's press would be lost when
  // the weapon reads its input before the bot writes it in a frame (its edge is measured at the
  // end of the frame), the trigger is held, not pressed.
  if (empty) {
    input_->fire = true;
    return;
  }
  const bool low = !fighting && w->bulletsLeft * 2 < w->bulletsPerClip;
  if (empty || low) {
    input_->reload = true;
    reloadHeld_ = true;
  }
}

// Steers for the point as a driver does, round what stands in the way: it looks along a fan of
// headings either side of the car's own, each as wide as the car (a ray from its centre and one
// from either side, from inside the body so it never sees itself), further the faster it goes,
// and takes the clear heading nearest the point; with nothing clear ahead it slows down. The way
// to the point is looked along first: when that is clear it is the heading, and the fan is not
// cast at all (most of a drive, and most of its cost).
void Bot::drive(Vehicle& car, const engine::Vec3& point) {
  car_ = &car;
  const engine::Transform& t = car.transform();
  const engine::Vec3 fwd = flat(t.forward()).normalized();
  const engine::Vec3 centre = t.position();
  const float ahead = std::clamp(std::fabs(car.speed) * 2.0f, 12.0f, 45.0f);
  auto clearance = [&](float degrees) {
    const engine::Vec3 dir = engine::Quat::angleAxis(degrees, {0, 1, 0}) * fwd;
    const engine::Vec3 side{dir.z * kDriveHalfWidth, 0, -dir.x * kDriveHalfWidth};
    float clear = ahead;
    for (const engine::Vec3& from : {centre - side, centre, centre + side})
      if (auto hit = engine().physicsBridge().raycast(from, dir, ahead, kDriveMask))
        clear = std::min(clear, hit->distance);
    return clear;
  };
  const float wanted = std::clamp(yawBetween(fwd, flat(point - centre)), -kDriveFan, kDriveFan);
  float best = wanted, bestClear = ahead;
  if (clearance(wanted) < ahead) {
    float bestScore = -1e9f;
    for (float a = -kDriveFan; a <= kDriveFan + 0.01f; a += kDriveFanStep) {
      const float heading = a == 0 ? 0 : a;
      const float clear = clearance(heading);
      const float score = clear - kDriveTurnCost * std::fabs(heading - wanted);
      if (score > bestScore) bestScore = score, best = heading, bestClear = clear;
    }
  }
  input_->moveX = std::clamp(best / 25.0f, -1.0f, 1.0f);
  const bool tooFast = bestClear < 10 && car.speed > 8;
  input_->moveY = std::fabs(wanted) >= kDriveFan && bestClear >= ahead ? 0.6f
                  : tooFast                                            ? -0.6f
                                                                       : 1.0f;
  // Near the point it keeps to a speed it can stop from before it.
  const float stopSpeed = flat(point - centre).length() * 0.6f;
  if (car.speed > stopSpeed + 1)
    input_->moveY = -1;
  else if (input_->moveY > 0 && car.speed >= stopSpeed)
    input_->moveY = 0;
}

// Out of work in a car that still rolls: it brakes to a stop.
bool Bot::park() {
  Vehicle* car = car_.get();
  if (!car || !car->occupied || car->driver() != &object()) return false;
  if (std::fabs(car->speed) < 0.3f) return true;
  input_->moveY = car->speed > 0 ? -1.0f : 1.0f;
  input_->jump = true;  // the hand brake
  return true;
}

void Bot::work() {
  engine::Object& t = *task_.target;
  const engine::Vec3 here = object().transform().position();
  const float now = engine().now();
  // Distances are to what it walks up to: a solid box's nearest side, so a car is used from
  // beside it rather than from its middle.
  const engine::Vec3 standAt = standPoint(t, here);
  const float d = flatDistance(standAt, here);
  auto enter = [&](Phase p) {
    phase_ = p;
    phaseStart_ = now;
    phaseFrames_ = 0;
  };
  ++phaseFrames_;
  switch (task_.action) {
    case BotAction::Reach:
    case BotAction::Clear:
      state = "walk";
      walkToward(t.transform().position());
      return;
    case BotAction::Shoot: {
      // Near enough it stands and shoots; the step ends when the target is gone.
      if (d > task_.radius) {
        state = "walk";
        walkToward(t.transform().position());
        return;
      }
      state = "shoot";
      WeaponBehavior* w = inventory_ ? inventory_->currentWeaponBehavior() : nullptr;
      const bool onTarget = aimAt(centreOf(t));
      input_->fire = onTarget && w && w->bulletsLeft > 0 && !w->isReloading();
      reloadIfNeeded(true);
      return;
    }
    case BotAction::Drive:
      if (Vehicle* car = t.getComponent<Vehicle>();
          car && car->occupied && car->driver() == &object()) {
        state = "drive";
        if (engine::Object* to = task_.driveTo.get()) drive(*car, to->transform().position());
        return;
      }
      break;  // first it gets in: walk up, aim, tap use
    default:
      break;
  }
  // An order is given from a distance: aiming at the ground there with nothing in reach.
  const bool hold = task_.action == BotAction::Hold;
  const float near = hold || task_.action == BotAction::Order ? task_.radius : useDistance;
  switch (phase_) {
    case Phase::Approach:
      state = "walk";
      input_->useHold = false;
      // A pickup it finds no way to is let be.
      if (task_.pickup && now - phaseStart_ >= kPickupGiveUpSeconds) {
        finishTask();
        hasTask_ = false;
        return;
      }
      if (d > near) {
        walkToward(standAt);
        return;
      }
      enter(Phase::Aim);
      [[fallthrough]];
    case Phase::Aim:
      state = hold ? "hold" : "use";
      if (d > near + 0.5f) {
        enter(Phase::Approach);
        return;
      }
      // Right over it, it steps back to where it can look down at it.
      if (flatDistance(t.transform().position(), here) < kUseStandOff && !hold) {
        stepAwayFrom(t.transform().position());
      } else if (aimAt(centreOf(t)) && std::fabs(input_->lookX) < kUseAim &&
                 std::fabs(input_->lookY) < kUseAim) {
        enter(Phase::Press);
        return;
      }
      // A pickup it still cannot aim at (it stands on top of it, or cannot step back): rather
      // than try for ever it lets the pickup be, and its step is taken up again.
      if (task_.pickup && now - phaseStart_ >= kPickupAimSeconds) {
        finishTask();
        hasTask_ = false;
      }
      return;
    case Phase::Press:
      aimAt(centreOf(t));
      input_->useHold = true;
      if ((hold && now - phaseStart_ >= task_.hold) || (!hold && phaseFrames_ >= kTapFrames))
        enter(Phase::Release);
      return;
    case Phase::Release:
      input_->useHold = false;
      if (phaseFrames_ < 3) return;
      // A use that did not take (the car did not seat it, the pickup is still there) is tried
      // again from the start; a pickup only once.
      if (task_.action == BotAction::Drive) {
        enter(Phase::Approach);
        return;
      }
      finishTask();
      hasTask_ = false;
      return;
  }
}

void registerBot(engine::TypeRegistry& registry) {
  registry.add<Bot>("Bot", [](auto& t) {
    t.field("active", &Bot::active, "it plays now");
    t.field("goal", &Bot::goal, "set: this instead of the level's steps");
    t.field("turnSpeed", &Bot::turnSpeed, "degrees per second");
    t.field("sightRange", &Bot::sightRange, "metres");
    t.field("sightAngle", &Bot::sightAngle, "degrees either side of the view that it sees");
    t.field("fireCone", &Bot::fireCone, "fires once the aim is this close, degrees");
    t.field("engageDistance", &Bot::engageDistance, "stands to shoot enemies nearer than this");
    t.field("pickupRange", &Bot::pickupRange, "takes pickups this close to its way");
    t.field("aimHeight", &Bot::aimHeight, "aims this far above an enemy's centre");
    t.field("useDistance", &Bot::useDistance, "walks this close to what it uses");
    t.field("person", &Bot::person,
            "plays as a person: late reaction, wandering aim, no omniscience");
    t.field("reactionTime", &Bot::reactionTime, "person: seconds from seeing to the first shot");
    t.field("aimError", &Bot::aimError, "person: degrees the aim wanders at any range");
    t.field("aimErrorPerMetre", &Bot::aimErrorPerMetre, "person: degrees more a metre of range");
    t.field("aimErrorPerSpeed", &Bot::aimErrorPerSpeed, "person: degrees more a m/s of its own");
    t.field("personTurnSpeed", &Bot::personTurnSpeed, "person: degrees per second");
    t.field("personWalk", &Bot::personWalk, "person: share of the full walking speed");
    t.field("lookAroundSeconds", &Bot::lookAroundSeconds, "person: looks round after a fight");
    t.field("readSeconds", &Bot::readSeconds, "person: reads a new objective this long");
    t.field("state", &Bot::state, "what it does now");
    t.field("stopReason", &Bot::stopReason, "why it stopped for good");
  });
}

}  // namespace kit
