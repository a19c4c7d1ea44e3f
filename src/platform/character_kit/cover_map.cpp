/*
 * Fills a list of sheltered places from the scene and picks the one that suits a character. The
 * build walks the active objects, turns authored points and the sides of upright static colliders
 * into spots, then files their indices in a sorted grid. A search visits the cells around the
 * character, keeps the best-scored few and spends rays on those alone, in score order. It only
 * returns an index: taking the spot is a separate call, whose mark later searches read. A new
 * build drops every mark and makes earlier indices meaningless.
 */
#include "platform/character_kit/cover_map.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/cover_point.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics_bridge.h"

namespace kit {
namespace {

constexpr float kSnapSlack = 0.35f;  // metres a spot may lie off the walkable ground
constexpr float kPeekOut = 0.7f;     // metres past a tall shield's edge a character fires from
constexpr int kCandidates = 6;       // spots tried with a ray, best first

engine::Vec3 flat(engine::Vec3 v) {
  v.y = 0;
  return v;
}

// Stands still for good: no Rigidbody or character body on it or above it (as the walkable
// ground is built); a door or a character's own box moves.
bool staticForGood(const engine::Collider& c) {
  if (c.isTrigger || dynamic_cast<const engine::CharacterBody*>(&c)) return false;
  for (const engine::Object* o = &c.object(); o; o = o->parent())
    if (o->getComponent<engine::Rigidbody>() || o->getComponent<engine::CharacterBody>())
      return false;
  return true;
}

}  // namespace

void CoverMap::add(engine::Engine& e, const engine::Vec3& at, const engine::Vec3& normal,
                   const engine::Vec3& peek, float top, bool snap) {
  if (static_cast<int>(spots_.size()) >= kMaxSpots) return;
  engine::Navigation& nav = e.navigation();
  Spot s;
  s.at = at;
  s.peek = peek;
  if (snap && nav.ready()) {
    const auto ground = nav.nearestPoint(at);
    // Only the distance on the ground plane counts, so a difference in height alone drops nothing:
    // a spot 0.3 m aside is moved onto the ground, one 0.5 m aside is dropped.
    if (!ground || flat(*ground - at).length() > kSnapSlack) return;  // inside something
    s.at = *ground;
    if (flat(peek - at).length() > 1e-3f) {
      const auto out = nav.nearestPoint(peek);
      // A peek point off the ground (into another wall) leaves it standing up instead.
      s.peek = out && flat(*out - peek).length() <= kSnapSlack ? *out : s.at;
    } else {
      // A peek equal to the spot is the mark for standing up to fire, so it has to follow the
      // snapped position.
      s.peek = s.at;
    }
  }
  s.normal = normal;
  // Measured from the snapped ground, not from the box's foot: a top at 2 over ground at 0.5
  // counts as 1.5.
  s.height = top - s.at.y;
  if (snap && s.height < kMinHeight) return;
  spots_.push_back(s);
}

void CoverMap::addBox(engine::Engine& e, const engine::Object&, const engine::Vec3& centre,
                      const engine::Vec3& half, const engine::Vec3& axisX,
                      const engine::Vec3& axisZ) {
  const float top = centre.y + half.y;
  // Each side: its outward normal, the axis along it and the half-lengths across and along.
  const struct {
    engine::Vec3 normal, along;
    float across, length;
  } sides[4] = {{axisX, axisZ, half.x, half.z},
                {axisX * -1, axisZ, half.x, half.z},
                {axisZ, axisX, half.z, half.x},
                {axisZ * -1, axisX, half.z, half.x}};
  for (const auto& side : sides) {
    if (side.length < 0.3f) continue;  // a post hides no one
    // A side 4 m long gives 4 / 1.5, rounded to 3 spots, in the middles of equal slices: -1.33, 0
    // and 1.33 from its centre. A short side still gets one.
    const int n = std::max(1, static_cast<int>(std::lround(2 * side.length / kSpacing)));
    const engine::Vec3 base = centre + side.normal * (side.across + kStandOff);
    for (int i = 0; i < n; ++i) {
      const float along =
          -side.length + (2 * side.length) * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
      engine::Vec3 at = base + side.along * along;
      at.y = centre.y - half.y;
      // Past the nearer end of the side, to fire round it when it stands too tall to see over.
      const float end = along >= 0 ? side.length + kPeekOut : -(side.length + kPeekOut);
      // The end is counted from the side's middle: with a half-length of 2, a spot at 1.33 steps
      // out to 2.7.
      engine::Vec3 peek = base + side.along * end;
      peek.y = at.y;
      if (half.y * 2 < kLowHeight) peek = at;  // low: it stands up to fire over it
      add(e, at, side.normal, peek, top, true);
    }
  }
}

void CoverMap::build(engine::Engine& e, int layerMask) {
  spots_.clear();
  cells_.clear();
  held_.clear();
  problems_.clear();
  built_ = true;
  std::vector<const engine::Object*> stack;
  for (engine::Object* r : e.roots()) stack.push_back(r);
  while (!stack.empty()) {
    const engine::Object* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    // Children are queued before the checks below, so passing over this object for its layer or
    // its point does not pass over what hangs under it.
    for (const engine::Object* c : o->children()) stack.push_back(c);
    if (const CoverPoint* p = o->getComponent<CoverPoint>(); p && p->isActiveAndEnabled()) {
      // Written as a negation so that a height that is not a number is caught too.
      if (!(p->height > 0)) {
        problems_.push_back("CoverPoint on '" + o->name() + "': height " +
                            std::to_string(p->height) + " hides nobody; passed over");
        continue;
      }
      const engine::Transform& t = o->transform();
      const engine::Vec3 facing = flat(t.forward());
      // The object faces its shield, so the normal is the reverse. One looking straight up or down
      // gets zero, which suits a threat from any side.
      const engine::Vec3 normal =
          facing.length() > 1e-3f ? facing.normalized() * -1 : engine::Vec3{};
      const engine::Vec3 peek = t.position() + t.rotation() * p->peek;
      add(e, t.position(), normal, peek, t.position().y + p->height, false);
      continue;
    }
    if (!((layerMask >> o->layer()) & 1)) continue;
    for (const auto& comp : o->components()) {
      const auto* c = dynamic_cast<const engine::Collider*>(comp.get());
      if (!c || !c->enabled() || !staticForGood(*c)) continue;
      const engine::ShapeDesc s = c->shape();
      engine::Vec3 half = s.halfExtents;
      if (s.kind == engine::ShapeKind::Sphere) half = {s.radius, s.radius, s.radius};
      if (s.kind == engine::ShapeKind::Capsule)
        half = {s.radius, std::max(s.radius, s.height * 0.5f), s.radius};
      const engine::Quat rot = o->transform().rotation();
      if ((rot * engine::Vec3{0, 1, 0}).y < 0.95f) continue;  // only upright shields
      const engine::Vec3 centre = o->transform().position() + rot * s.center;
      addBox(e, *o, centre, half, flat(rot * engine::Vec3{1, 0, 0}).normalized(),
             flat(rot * engine::Vec3{0, 0, 1}).normalized());
    }
  }
  cells_.reserve(spots_.size());
  for (std::size_t i = 0; i < spots_.size(); ++i) {
    const engine::Vec3& at = spots_[i].at;
    // Floor, not a plain cast, keeps the cells even across zero: x = -1 files in cell -1, not
    // together with x = 1 in cell 0.
    cells_.emplace_back(
        key(static_cast<int>(std::floor(at.x / kCell)), static_cast<int>(std::floor(at.z / kCell))),
        static_cast<int>(i));
  }
  std::sort(cells_.begin(), cells_.end());
  held_.reserve(std::min<std::size_t>(spots_.size(), 4096));
}

engine::Vec3 CoverMap::chest(int index) const {
  // A shield of 1 m puts the chest at 0.8 m, below its top; from 1.625 m up it stays at 1.3 m.
  const Spot& s = spot(index);
  return s.at + engine::Vec3{0, std::min(1.3f, s.height * 0.8f), 0};
}

bool CoverMap::shields(engine::Engine& e, int index, const engine::Vec3& threatEye,
                       int blockMask) const {
  const engine::Vec3 to = chest(index) - threatEye;
  const float length = to.length();
  if (length < 1e-3f) return false;
  // The ray stops 0.1 m short, so a surface right at the chest does not count as shelter.
  return e.physicsBridge()
      .raycast(threatEye, to / length, length - 0.1f, static_cast<std::uint32_t>(blockMask))
      .has_value();
}

template <class Fn>
void CoverMap::forNear(const engine::Vec3& at, float radius, const NPCAI* self, Fn fn) const {
  // A radius set far too wide (or not a number) looks over a fixed round, not millions of cells.
  radius = std::isfinite(radius) ? std::clamp(radius, 0.0f, kMaxRadius) : 0.0f;
  // Casting a non-finite coordinate to int is undefined, so such a place finds nothing.
  if (!std::isfinite(at.x) || !std::isfinite(at.z)) return;
  const int x0 = static_cast<int>(std::floor((at.x - radius) / kCell));
  const int x1 = static_cast<int>(std::floor((at.x + radius) / kCell));
  const int z0 = static_cast<int>(std::floor((at.z - radius) / kCell));
  const int z1 = static_cast<int>(std::floor((at.z + radius) / kCell));
  for (int cx = x0; cx <= x1; ++cx) {
    // For one cx the keys follow each other in order of cz, so one binary search and a scan cover
    // z0 to z1. The -1 sorts before every spot index, so the first cell is read from its start.
    auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair{key(cx, z0), -1});
    const std::int64_t last = key(cx, z1);
    for (; it != cells_.end() && it->first <= last; ++it) {
      const Spot& s = spots_[static_cast<std::size_t>(it->second)];
      if (s.holder && s.holder != self) continue;
      if (flat(s.at - at).length() > radius) continue;
      fn(it->second, s);
    }
  }
}

namespace {

// Keeps the `kCandidates` lowest scores, sorted.
void keepBest(std::array<std::pair<float, int>, kCandidates>& best, int& count, float score,
              int index) {
  // The array is sorted again after each insertion, so once it is full the last entry is the worst
  // and the only one a better score has to push out.
  if (count < kCandidates) {
    best[static_cast<std::size_t>(count++)] = {score, index};
  } else if (score < best[kCandidates - 1].first) {
    best[kCandidates - 1] = {score, index};
  } else {
    return;
  }
  std::sort(best.begin(), best.begin() + count);
}

}  // namespace

int CoverMap::firstShielded(engine::Engine& e, std::pair<float, int>* best, int count,
                            const engine::Vec3& threatEye, int blockMask) const {
  for (int i = 0; i < count; ++i)
    if (shields(e, best[i].second, threatEye, blockMask)) return best[i].second;
  return -1;
}

// Whether the shield lies between the spot and the threat: against the spot's normal.
static bool facesThreat(const CoverMap::Spot& s, const engine::Vec3& toThreat) {
  // The normal points away from the shield, so a threat behind the shield gives a negative dot
  // product; -0.3 accepts about 72 degrees to either side of straight on.
  return s.normal.length() < 0.5f || toThreat.normalized().dot(s.normal) <= -0.3f;
}

int CoverMap::find(engine::Engine& e, const engine::Vec3& from, const engine::Vec3& threatEye,
                   float radius, float minThreatDistance, int blockMask, const NPCAI* self) {
  if (spots_.empty()) return -1;
  std::array<std::pair<float, int>, kCandidates> best;
  int count = 0;
  const float threatFrom = flat(threatEye - from).length();
  forNear(from, radius, self, [&](int index, const Spot& s) {
    const engine::Vec3 toThreat = flat(threatEye - s.at);
    const float threatDistance = toThreat.length();
    if (threatDistance < minThreatDistance || !facesThreat(s, toThreat)) return;
    // Nearer is better; a spot that brings it closer to the threat is worse.
    const float score = flat(s.at - from).length() + std::max(0.0f, threatFrom - threatDistance);
    // A spot 5 m away that brings it 3 m closer to the threat scores 8 and loses to one 7 m away
    // that brings it no closer.
    keepBest(best, count, score, index);
  });
  return firstShielded(e, best.data(), count, threatEye, blockMask);
}

int CoverMap::findToward(engine::Engine& e, const engine::Vec3& from, const engine::Vec3& goal,
                         const engine::Vec3& threatEye, float radius, float gain, int blockMask,
                         const NPCAI* self) {
  if (spots_.empty()) return -1;
  std::array<std::pair<float, int>, kCandidates> best;
  int count = 0;
  const float left = flat(goal - from).length();
  forNear(from, radius, self, [&](int index, const Spot& s) {
    const float toGoal = flat(goal - s.at).length();
    if (toGoal > left - gain || !facesThreat(s, flat(threatEye - s.at))) return;
    // The walk counts half as much as the distance left: a spot 14 m from the goal and 8 m away
    // scores 18, ahead of one 16 m from it and 5 m away at 18.5.
    keepBest(best, count, toGoal + 0.5f * flat(s.at - from).length(), index);
  });
  return firstShielded(e, best.data(), count, threatEye, blockMask);
}

void CoverMap::take(int index, NPCAI* who) {
  // Letting go first keeps a character to one spot, and means that passing the -1 of a failed
  // search simply gives up the old one.
  release(who);
  if (index < 0 || index >= size()) return;
  spots_[static_cast<std::size_t>(index)].holder = who;
  held_.push_back(index);
}

void CoverMap::release(NPCAI* who) {
  for (std::size_t i = 0; i < held_.size();) {
    Spot& s = spots_[static_cast<std::size_t>(held_[i])];
    if (s.holder == who) {
      s.holder = nullptr;
      // The last entry fills the gap and the index stays put, so the moved entry is checked too.
      held_[i] = held_.back();
      held_.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace kit
