/*
 * Keeps the level's characters and handles what concerns them as a group: who hears a shot, who
 * belongs to which squad, what role each member takes, and when a squad falls back. Registering a
 * character marks the grid, the hearing reach and the squads as out of date, and the latter two
 * are worked out again when next asked for. A character holds its squad as a number: -1 for not
 * yet placed, -2 for alone, otherwise an index into the squad list, to which forming squads only
 * appends.
 */
#include "platform/character_kit/npc_registry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/character_kit/combat_trace.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_behavior.h"
#include "platform/character_kit/npc_perception.h"
#include "platform/character_kit/npc_sounds.h"
#include "platform/engine/type_registry.h"

namespace kit {

// The object list also drops objects marked destroyed, while the character list drops just empty
// references. The grid is invalidated only if a character went.
void NPCRegistry::prune() {
  std::erase_if(npcs, [](const engine::Ref<engine::Object>& r) { return !r || r->destroyed(); });
  if (std::erase_if(characters_, [](const engine::Ref<NPCAI>& r) { return !r; }))
    grid_.invalidate();
}

namespace {

engine::Vec3 flat(engine::Vec3 v) {
  v.y = 0;
  return v;
}

// Text for the trace. None and a value outside the enum both come out as "none".
std::string_view roleName(SquadRole r) {
  switch (r) {
    case SquadRole::Suppress:
      return "suppress";
    case SquadRole::Flank:
      return "flank";
    case SquadRole::Hold:
      return "hold";
    case SquadRole::None:
      break;
  }
  return "none";
}

// A squad's member that can take part: alive, fighting, on no errand of the player's.
bool fights(const NPCAI* ai) {
  if (!ai || ai->dead() || !ai->isActiveAndEnabled() || ai->followPlayer || ai->hasOrder)
    return false;
  // Callers lean on this check: engage writes the role through the behaviour without testing it
  // for null.
  const NPCBehavior* b = ai->getComponent<NPCBehavior>();
  return b && b->isActiveAndEnabled();
}

}  // namespace

// Wider than fights(): a member following the player or under an order still counts, so sending
// someone on an errand does not push the squad towards retreat.
int Squad::living() const {
  int n = 0;
  for (const auto& m : members)
    if (const NPCAI* ai = m.get(); ai && !ai->dead()) ++n;
  return n;
}

void NPCRegistry::start() {
  // Settings that cannot work are said once, with what is done instead.
  const std::string where = "NPCRegistry on '" + object().name() + "': ";
  // Only reported here; formSquads applies the minimum of two itself.
  if (squadSize < 2)
    engine().logError(where + "squadSize " + std::to_string(squadSize) +
                      " forms no squad of two; squads of two are formed");
  // The negated test also catches NaN. The field is left as it is, and fell() repeats the range
  // check before it compares.
  if (!(retreatShare >= 0 && retreatShare <= 1))
    engine().logError(where + "retreatShare " + std::to_string(retreatShare) +
                      " is not a share (0 to 1); squads never fall back");
  cover.build(engine(), coverMask);
  for (const std::string& problem : cover.problems()) engine().logError(problem);
  // Characters the level reveals later are readied now, hidden as they are, so that their
  // appearing and their deaths in play allocate less.
  engine().forEachRoot([](engine::Object& root) {
    root.forEachComponentInChildren<NPCAI>([](NPCAI& ai) { ai.prepare(); }, true);
  });
}

// Registering twice is harmless. The two lists are checked separately, so an object already in
// npcs can still have its NPCAI added to the characters; an object without one stays in npcs
// alone.
void NPCRegistry::Register(engine::Object* npc) {
  if (!npc) return;
  prune();
  if (std::none_of(npcs.begin(), npcs.end(), [npc](const auto& r) { return r == npc; }))
    npcs.emplace_back(npc);
  NPCAI* ai = npc->getComponent<NPCAI>();
  if (ai && std::none_of(characters_.begin(), characters_.end(),
                         [ai](const auto& r) { return r == ai; })) {
    characters_.emplace_back(ai);
    ai->listedIn_ = this;
    grid_.invalidate();
    // Forces the widest hearing radius to be worked out again even within this frame; otherwise a
    // newcomer with sharper ears could miss a shot fired right after it entered.
    hearingFrame_ = -1;
    squadsDirty_ = true;
  }
}

void NPCRegistry::Unregister(engine::Object* npc) {
  std::erase_if(npcs, [npc](const auto& r) { return r == npc; });
  std::erase_if(characters_, [this, npc](const auto& r) {
    // Empty references are swept out on the way, before the line below would follow one.
    if (!r) return true;
    if (&r->object() != npc) return false;
    // Cleared only if it still names this registry, so a character that has since joined another
    // keeps that link.
    if (r->listedIn_ == this) r->listedIn_ = nullptr;
    return true;
  });
  grid_.invalidate();
}

// Characters may outlive the registry, so their links back to it are cut here.
void NPCRegistry::onDestroy() {
  for (const engine::Ref<NPCAI>& r : characters_)
    if (NPCAI* ai = r.get(); ai && ai->listedIn_ == this) ai->listedIn_ = nullptr;
}

const PlayerHandle& NPCRegistry::player() {
  player_.findIfMissing(engine());
  return player_;
}

void NPCRegistry::reportShot(const engine::Vec3& at, const engine::Object* shooter) {
  // Only those near enough can hear it: the grid finds them within the widest hearing radius
  // (worked out once a frame) without asking everyone.
  const std::int64_t frame = engine().time().frameCount;
  // With radii of 30 and 45 the reach is 45. A character with 30 standing 40 away is still
  // visited, and its own hear() turns the shot down.
  if (frame != hearingFrame_) {
    hearingFrame_ = frame;
    hearingReach_ = 0;
    for (const engine::Ref<NPCAI>& ref : characters_)
      if (NPCAI* ai = ref.get())
        if (NPCPerception* sense = ai->perception())
          hearingReach_ = std::max(hearingReach_, sense->hearingRadius);
  }
  forEachNear(at, hearingReach_, [&](NPCAI& ai) {
    if (ai.dead()) return;
    if (NPCPerception* sense = ai.perception()) sense->hear(at, shooter);
  });
}

// Leaves out destroyed objects only: a dead character whose object remains is still returned, so
// callers check dead() themselves. The result is a separate list, which a change to npcs during
// the caller's loop does not disturb.
std::vector<engine::Object*> NPCRegistry::living() {
  prune();
  std::vector<engine::Object*> out;
  out.reserve(npcs.size());
  for (const auto& r : npcs) out.push_back(r.get());
  return out;
}

// Returns how many were sent; 0 means nobody living was following.
int NPCRegistry::MoveFollowingNPCs(const engine::Vec3& point) {
  int sent = 0;
  for (engine::Object* npc : living()) {
    NPCAI* ai = npc->getComponent<NPCAI>();
    if (!ai || !ai->followPlayer || ai->dead()) continue;
    ai->walkTo(point);
    ++sent;
  }
  return sent;
}

// Greedy, in registration order: each character without a squad gathers the nearest of its
// side that have none, up to the squad's size. Run when characters have entered since the last
// time, so a group switched on later forms squads of its own.
void NPCRegistry::formSquads() {
  squadsDirty_ = false;
  auto& near = near_;  // kept with its room: squads formed in play allocate less
  for (const engine::Ref<NPCAI>& ref : characters_) {
    NPCAI* a = ref.get();
    // One that cannot fight now keeps -1 and may be placed in a later run.
    if (!a || a->squad != -1 || !fights(a)) continue;
    near.clear();
    for (const engine::Ref<NPCAI>& other : characters_) {
      NPCAI* b = other.get();
      // A character marked alone has -2, so it is not gathered by later arrivals either.
      if (!b || b == a || b->squad != -1 || b->factionNum != a->factionNum || !fights(b)) continue;
      // Measured on the ground: members on different floors can share a squad.
      const float d = flat(b->transform().position() - a->transform().position()).length();
      if (d <= squadRadius) near.emplace_back(d, b);
    }
    if (near.empty()) {
      a->squad = -2;  // alone; it is not asked again
      continue;
    }
    std::sort(near.begin(), near.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    Squad squad;
    squad.members.emplace_back(a);
    for (const auto& [d, b] : near) {
      // The founder counts towards the size. With squadSize 4 and five others near, the three
      // nearest join and the other two wait for a turn of their own.
      if (static_cast<int>(squad.members.size()) >= std::max(2, squadSize)) break;
      squad.members.emplace_back(b);
    }
    // The size at founding is kept because fell() measures losses against it.
    squad.founded = static_cast<int>(squad.members.size());
    // Taken before the push, so it is the position the new squad will have.
    const int index = static_cast<int>(squads_.size());
    for (const auto& m : squad.members) m->squad = index;
    squads_.push_back(std::move(squad));
  }
}

// Forms squads only for a character not yet placed, and only if someone has entered since the last
// run. Null means no squad. Use the pointer at once rather than keeping it, as a later call may
// append to the list.
Squad* NPCRegistry::squadOf(NPCAI& ai) {
  if (squadsDirty_ && ai.squad == -1) formSquads();
  if (ai.squad < 0 || ai.squad >= static_cast<int>(squads_.size())) return nullptr;
  return &squads_[static_cast<std::size_t>(ai.squad)];
}

// Roles are dealt once for each squad, at its first contact; later calls return early, so a
// member's death does not deal them anew.
void NPCRegistry::engage(NPCAI& who, const engine::Vec3& enemyAt) {
  Squad* squad = squadOf(who);
  if (!squad || squad->engaged) return;
  squad->engaged = true;
  engine::Vec3 centre;
  int n = 0;
  for (const auto& m : squad->members)
    if (fights(m.get())) {
      centre += m->transform().position();
      ++n;
    }
  if (n == 0) return;
  centre = centre / static_cast<float>(n);
  squad->centre = centre;
  engine::Vec3 front = flat(enemyAt - centre);
  // An enemy standing right at the centre gives no direction to normalize, so the squad faces
  // along z.
  squad->front = front.length() > 1e-3f ? front.normalized() : engine::Vec3{0, 0, 1};
  // The front turned a quarter on the ground: a front of (0, 0, 1) gives (1, 0, 0).
  const engine::Vec3 right{squad->front.z, 0, -squad->front.x};
  // The member farthest out to a side slips round that side; the nearest to the enemy keeps
  // its head down; the rest hold. Two hold and suppress; one alone has no role.
  NPCAI* flanker = nullptr;
  NPCAI* nearest = nullptr;
  float widest = -1, closest = 1e30f;
  for (const auto& m : squad->members) {
    NPCAI* ai = m.get();
    if (!fights(ai)) continue;
    const engine::Vec3 at = ai->transform().position();
    const float lateral = std::fabs((at - centre).dot(right));
    // A pair gets no flanker, so its nearer member suppresses and the other holds. On a tie the
    // earlier member keeps the place.
    if (n >= 3 && lateral > widest) {
      widest = lateral;
      flanker = ai;
    }
  }
  // A second pass, because the flanker must be settled before it can be left out of the search for
  // the nearest.
  for (const auto& m : squad->members) {
    NPCAI* ai = m.get();
    if (!fights(ai) || ai == flanker) continue;
    const float d = flat(enemyAt - ai->transform().position()).length();
    if (d < closest) {
      closest = d;
      nearest = ai;
    }
  }
  engine::Trace& trace = engine().trace();
  for (const auto& m : squad->members) {
    NPCAI* ai = m.get();
    if (!fights(ai)) continue;
    NPCBehavior* b = ai->getComponent<NPCBehavior>();
    b->role = n < 2           ? SquadRole::None
              : ai == flanker ? SquadRole::Flank
              : ai == nearest ? SquadRole::Suppress
                              : SquadRole::Hold;
    // With the front along z, a member 3 to the left of the centre gets -1; one exactly on the
    // line gets 1.
    b->flankSide = (ai->transform().position() - centre).dot(right) >= 0 ? 1 : -1;
    if (trace.wanted())
      trace.emit(combat_trace::kRole,
                 {{"npc", ai->object().name()}, {"role", std::string(roleName(b->role))}});
  }
}

void NPCRegistry::shareSighting(NPCAI& who, engine::Object* target, NPCAI* targetNpc,
                                const engine::Vec3& at) {
  Squad* squad = squadOf(who);
  const float now = engine().now();
  // The limit is for the squad, not the member. After a report at 10.0 one at 10.3 is dropped, not
  // queued, whoever makes it.
  if (!squad || now - squad->lastShared < 0.5f) return;
  squad->lastShared = now;
  for (const auto& m : squad->members) {
    NPCAI* ai = m.get();
    if (ai == &who || !fights(ai)) continue;
    if (NPCPerception* sense = ai->perception()) sense->tell(*ai, target, targetNpc, at);
  }
}

// A true answer uses up the turn, so ask only when someone is ready to speak.
bool NPCRegistry::mayCallOut(Squad& squad, float gap) {
  const float now = engine().now();
  if (now - squad.lastCallout < gap) return false;
  squad.lastCallout = now;
  return true;
}

// Call this once who counts as dead, since living() would otherwise still include it. Its cover is
// given up first, squad or not.
void NPCRegistry::fell(NPCAI& who) {
  cover.release(&who);
  Squad* squad = squadOf(who);
  if (!squad) return;
  // The nearest squadmate within earshot calls it.
  NPCAI* caller = nullptr;
  // Doubles as the earshot limit: a squadmate at 25 or beyond is not chosen.
  float best = 25;
  for (const auto& m : squad->members) {
    NPCAI* ai = m.get();
    if (!ai || ai == &who || ai->dead()) continue;
    const float d = flat(ai->transform().position() - who.transform().position()).length();
    if (d < best) {
      best = d;
      caller = ai;
    }
  }
  // The caller is tested first so that a death nobody is near enough to call does not spend the
  // squad's turn.
  if (caller && mayCallOut(*squad, 1.5f))
    if (NPCSounds* voice = caller->getComponent<NPCSounds>()) voice->ManDown();
  // Strictly fewer: four founders with a share of 0.5 hold at two living and fall back at one.
  // Nothing here clears the flag again.
  if (!squad->retreating && squad->founded >= 2 && retreatShare >= 0 && retreatShare <= 1 &&
      static_cast<float>(squad->living()) < static_cast<float>(squad->founded) * retreatShare)
    squad->retreating = true;
}

// Appends to the list without clearing it, so the caller empties it between uses.
void NPCRegistry::marks(std::vector<NPCMark>& out) {
  const float now = engine().now();
  for (const engine::Ref<NPCAI>& ref : characters_) {
    const NPCAI* ai = ref.get();
    if (!ai || ai->dead()) continue;
    const NPCBehavior* b = ai->getComponent<NPCBehavior>();
    if (!b) continue;
    const int kind = b->visibleMark(now);
    if (kind == 0) continue;
    NPCMark m;
    m.at = ai->transform().position() + engine::Vec3{0, 1.4f, 0};
    // The behaviour's number is cast straight across, so its values must match those of
    // NPCMark::Kind, with 0 kept for no mark.
    m.kind = static_cast<NPCMark::Kind>(kind);
    m.age = now - b->markSince;
    out.push_back(m);
  }
}

void registerNpcRegistry(engine::TypeRegistry& registry) {
  registry.add<NPCRegistry>("NPCRegistry", [](auto& t) {
    t.field("npcs", &NPCRegistry::npcs, "the level's characters");
    t.field("difficulty", &NPCRegistry::difficulty,
            "times the characters' damage and accuracy, over their reaction time");
    t.field("squadRadius", &NPCRegistry::squadRadius, "a side this close at start forms a squad");
    t.field("squadSize", &NPCRegistry::squadSize, "at most this many to a squad");
    t.field("retreatShare", &NPCRegistry::retreatShare,
            "a squad falls back once fewer than this share of it live");
    t.field("coverMask", &NPCRegistry::coverMask, "layers whose static colliders give cover");
    t.field("reactionScale", &NPCRegistry::reactionScale,
            "multiplies the reaction time before a first shot");
    t.op("Register", &NPCRegistry::Register);
    t.op("Unregister", &NPCRegistry::Unregister);
  });
}

}  // namespace kit
