/*
 * Keeps track of the level's ordered steps: which one is current, whether it has been met, and
 * where its marker points. currentObjective picks the lowest unfinished step from a goal list held
 * as an engine service, which goals mark stale as they are enabled or disabled. advanceObjective
 * asks that step's metBy, marks it done and moves on until it finds one still unmet. Steps about
 * enemies or orders read the characters in NPCRegistry afresh on each call, so no count has to be
 * kept in step.
 */
#include "platform/character_kit/bot_goal.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/character_kit/explosive.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/vehicle.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

// Height is ignored: points 3 m apart in x and 4 m in z are 5 m apart even if one is a floor
// above.
float flatDistance(const engine::Vec3& a, const engine::Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// A null group means the whole level. Otherwise only direct children of the group count, so an
// enemy nested one level deeper is left out.
bool hostile(const NPCAI& ai, const engine::Object* group) {
  return !ai.dead() && ai.enabled() && ai.factionNum != NPCAI::kPlayerFaction &&
         ai.object().activeInHierarchy() && (!group || ai.object().parent() == group);
}

}  // namespace

// With no registry the answer is 0, which metBy takes as a Clear step already met.
int hostilesLeft(engine::Engine& e, const engine::Object* group) {
  NPCRegistry* registry = e.findComponent<NPCRegistry>();
  if (!registry) return 0;
  int n = 0;
  for (const auto& ref : registry->characters())
    if (NPCAI* ai = ref.get(); ai && hostile(*ai, group)) ++n;
  return n;
}

NPCAI* nearestHostile(engine::Engine& e, const engine::Vec3& at, const engine::Object* group) {
  NPCRegistry* registry = e.findComponent<NPCRegistry>();
  if (!registry) return nullptr;
  NPCAI* best = nullptr;
  float bestDistance = 1e30f;
  for (const auto& ref : registry->characters())
    if (NPCAI* ai = ref.get(); ai && hostile(*ai, group)) {
      const float d = flatDistance(ai->transform().position(), at);
      if (d < bestDistance) {
        best = ai;
        bestDistance = d;
      }
    }
  return best;
}

namespace {
// The scene's goals that are active and enabled, in scene order, gathered again only once one
// wakes or sleeps (a level's start, a step that switches on the next): the objective is asked
// for every frame, and a walk over the scene visits every object.
struct ActiveGoals {
  std::vector<engine::Ref<BotGoal>> goals;
  // Starts true so that the first request gathers the goals, including those enabled before the
  // list existed, whose onEnable found nothing to mark.
  bool stale = true;
};

ActiveGoals& activeGoals(engine::Engine& e) {
  if (auto* list = e.service<ActiveGoals>()) return *list;
  auto list = std::make_shared<ActiveGoals>();
  e.setService(list);
  return *list;
}
}  // namespace

void BotGoal::onEnable() {
  if (auto* list = engine().service<ActiveGoals>()) list->stale = true;
}
void BotGoal::onDisable() {
  if (auto* list = engine().service<ActiveGoals>()) list->stale = true;
}

BotGoal* currentObjective(engine::Engine& e) {
  ActiveGoals& list = activeGoals(e);
  if (list.stale) {
    list.stale = false;
    list.goals.clear();
    e.forEachRoot([&list](engine::Object& r) {
      r.forEachComponentInChildren<BotGoal>([&list](BotGoal& g) {
        if (g.isActiveAndEnabled()) list.goals.emplace_back(&g);
      });
    });
  }
  BotGoal* best = nullptr;
  // The list is refreshed only on enable and disable, so `done` and the action are checked here on
  // each call, and a reference may have gone null. The strict comparison lets the earlier goal in
  // scene order win a tie.
  for (const engine::Ref<BotGoal>& ref : list.goals)
    if (BotGoal* g = ref.get(); g && !g->done && g->isActiveAndEnabled() && g->parsedAction() &&
                                (!best || g->order < best->order))
      best = g;
  return best;
}

// Steps already met fall in a single call: if orders 1 and 2 are met and 3 is not, two passes run
// and step 3 is returned. Null means no step is left.
BotGoal* advanceObjective(engine::Engine& e, engine::Object& player) {
  BotGoal* step = currentObjective(e);
  // Bounded: each pass marks one step done, and a level has a handful.
  for (int i = 0; step && i < 64 && step->metBy(player); ++i) {
    step->done = true;
    e.trace().emit("objective.done", {{"object", step->object().name()}, {"label", step->label}});
    step = currentObjective(e);
  }
  return step;
}

// An object that switches itself off (a hacked gate's zone, a bomb gone off) is out of the
// running before any of these is asked, so each looks only at what still stands.
bool BotGoal::metBy(engine::Object& player) {
  const auto a = parsedAction();
  if (!a) return false;
  const engine::Vec3 at = transform().position();
  switch (*a) {
    case BotAction::Reach:
      return flatDistance(at, player.transform().position()) <= radius;
    case BotAction::Hold:
      return false;  // the zone's own script ends it by switching it off
    case BotAction::Clear:
      return hostilesLeft(engine(), clearGroup()) == 0;
    case BotAction::Drive: {
      engine::Object* to = driveTo.get();
      // `at` is this goal's own position, so the goal has to move with the car. Without a
      // destination the step counts as met.
      return !to || flatDistance(to->transform().position(), at) <= radius;
    }
    case BotAction::Shoot: {
      const Explosive* x = object().getComponentInParent<Explosive>();
      return x && x->detonated();
    }
    case BotAction::Use: {
      // A character is used by calling it to follow; anything else is taken away when used.
      const NPCAI* ai = object().getComponentInParent<NPCAI>();
      return ai && ai->followPlayer;
    }
    case BotAction::Order: {
      NPCRegistry* registry = engine().findComponent<NPCRegistry>();
      if (!registry) return false;
      // Tests the point a living character was ordered to, not where it stands, so the step is met
      // as soon as the order is given.
      for (const auto& ref : registry->characters())
        if (const NPCAI* ai = ref.get();
            ai && !ai->dead() && ai->hasOrder && flatDistance(ai->orderedPoint, at) <= radius)
          return true;
      return false;
    }
  }
  return false;
}

const engine::Object* BotGoal::clearGroup() const {
  // Dead characters still count here. Otherwise a cleared group would turn into null, which means
  // every enemy in the level.
  for (const engine::Object* c : object().children())
    if (c->getComponent<NPCAI>()) return &object();
  return nullptr;
}

std::optional<engine::Vec3> BotGoal::markerPoint(engine::Object& player) {
  const auto a = parsedAction();
  if (a == BotAction::Clear) {
    if (NPCAI* ai = nearestHostile(engine(), player.transform().position(), clearGroup()))
      return ai->transform().position();
    return std::nullopt;
  }
  // The marker stays on the car until someone is in it, then moves to the destination.
  if (a == BotAction::Drive)
    if (const Vehicle* car = getComponent<Vehicle>(); car && car->occupied && driveTo)
      return driveTo->transform().position();
  return transform().position();
}

std::optional<BotAction> botActionFromName(std::string_view name) {
  if (name == "reach") return BotAction::Reach;
  if (name == "use") return BotAction::Use;
  if (name == "hold") return BotAction::Hold;
  if (name == "clear") return BotAction::Clear;
  if (name == "drive") return BotAction::Drive;
  if (name == "shoot") return BotAction::Shoot;
  if (name == "order") return BotAction::Order;
  return std::nullopt;
}

std::optional<BotAction> BotGoal::parsedAction() {
  auto a = botActionFromName(action);
  // The flag is touched only when the name is unknown, so each goal logs once although it is asked
  // again on every search. currentObjective passes over such a goal.
  if (!a && !std::exchange(warned_, true))
    engine().logError("BotGoal on '" + object().name() + "': unknown action '" + action +
                      "' (reach, use, hold, clear, drive, shoot or order)");
  return a;
}

void registerBotGoal(engine::TypeRegistry& registry) {
  registry.add<BotGoal>("BotGoal", [](auto& t) {
    t.field("action", &BotGoal::action, "reach, use, hold, clear, drive, shoot or order");
    t.field("order", &BotGoal::order, "lower goes first");
    t.field("radius", &BotGoal::radius, "this close on the ground plane counts");
    t.field("holdSeconds", &BotGoal::holdSeconds, "hold: how long use is held");
    t.field("driveTo", &BotGoal::driveTo, "drive: where the car is taken");
    t.field("done", &BotGoal::done, "set once the step is met");
    t.field("label", &BotGoal::label, "the step's text for the player (a text key)");
  });
}

}  // namespace kit
