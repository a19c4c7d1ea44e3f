#pragma once
// The places a character can shelter from fire: made once when the level's registry starts,
// along the sides of the static colliders that stand tall enough to hide behind (where the
// walkable ground reaches them), and at the authored CoverPoint objects. A query finds the
// nearest free spot that something solid shields from a threat, tested with a ray; a character
// holds the spot it took until it leaves or falls, so squadmates spread over the cover.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace kit {

class NPCAI;

class CoverMap {
 public:
  static constexpr float kCell = 8.0f;       // metres, the filing grid's cell
  static constexpr float kMinHeight = 0.8f;  // lower than this hides nobody
  static constexpr float kLowHeight = 1.5f;  // below this a character crouches behind it
  static constexpr float kStandOff = 0.55f;  // metres from the side a spot stands
  static constexpr float kSpacing = 1.5f;    // metres between the spots along a side
  static constexpr int kMaxSpots = 60000;    // a level's cap; the first sides found win
  static constexpr float kMaxRadius = 100;   // metres: the widest search

  struct Spot {
    engine::Vec3 at;      // on the ground
    engine::Vec3 normal;  // away from what shields it, on the ground plane; zero: any way
    engine::Vec3 peek;    // where it steps out to fire past tall cover (== at: stands up)
    float height = 0;     // of the shield above the ground
    NPCAI* holder = nullptr;
    bool low() const { return height < kLowHeight; }
  };

  // Gathers the spots of the running scene: static colliders on `layerMask` and CoverPoint
  // objects. Walkable ground, when the scene has it, decides which spots a character reaches.
  void build(engine::Engine& e, int layerMask);
  bool built() const { return built_; }
  // What the build passed over, one line each (an authored point that cannot hide anyone).
  const std::vector<std::string>& problems() const { return problems_; }
  int size() const { return static_cast<int>(spots_.size()); }
  const Spot& spot(int i) const { return spots_[static_cast<std::size_t>(i)]; }

  // The best free spot within `radius` of `from` that something on `blockMask` hides from a
  // threat whose eyes are at `threatEye`, at least `minThreatDistance` from it; -1 for none.
  // `self`'s own spot counts as free. At most a few rays.
  int find(engine::Engine& e, const engine::Vec3& from, const engine::Vec3& threatEye, float radius,
           float minThreatDistance, int blockMask, const NPCAI* self);
  // A hidden free spot within `radius` of `from` that brings it at least `gain` metres nearer to
  // `goal`, the nearest to the goal first: a hop of a way round the threat's side that keeps out
  // of its line of fire. -1 for none.
  int findToward(engine::Engine& e, const engine::Vec3& from, const engine::Vec3& goal,
                 const engine::Vec3& threatEye, float radius, float gain, int blockMask,
                 const NPCAI* self);
  // Whether the spot still hides a character from a threat at `threatEye` (a flank shows).
  bool shields(engine::Engine& e, int index, const engine::Vec3& threatEye, int blockMask) const;
  // The point a character's chest is at in the spot, crouched behind low cover.
  engine::Vec3 chest(int index) const;

  void take(int index, NPCAI* who);
  void release(NPCAI* who);

 private:
  // Calls fn(index, spot) for the free spots filed within `radius` of `at` (and a cell more).
  template <class Fn>
  void forNear(const engine::Vec3& at, float radius, const NPCAI* self, Fn fn) const;
  // The best of `count` scored candidates, in order, that shields from the threat; -1 for none.
  int firstShielded(engine::Engine& e, std::pair<float, int>* best, int count,
                    const engine::Vec3& threatEye, int blockMask) const;
  void add(engine::Engine& e, const engine::Vec3& at, const engine::Vec3& normal,
           const engine::Vec3& peek, float top, bool snap);
  void addBox(engine::Engine& e, const engine::Object& o, const engine::Vec3& centre,
              const engine::Vec3& half, const engine::Vec3& axisX, const engine::Vec3& axisZ);
  static std::int64_t key(int cx, int cz) {
    return static_cast<std::int64_t>(cx) * (std::int64_t{1} << 32) +
           (static_cast<std::uint32_t>(cz) ^ 0x80000000u);
  }

  std::vector<Spot> spots_;
  std::vector<std::pair<std::int64_t, int>> cells_;  // sorted by cell, then spot
  std::vector<int> held_;                            // spots taken, for release
  std::vector<std::string> problems_;
  bool built_ = false;
};

}  // namespace kit
