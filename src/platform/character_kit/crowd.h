#pragma once
// The level's walking characters as neighbours of each other, so that they keep apart instead
// of stacking on one spot. The NPCRegistry keeps one; characters join while enabled. Positions
// are filed in a grid once per fixed step; a query then looks only at the nearby cells.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace kit {

class NPCAI;

class Crowd {
 public:
  static constexpr float kCell = 2.0f;  // metres; wider than any query

  void join(NPCAI* agent);
  void leave(NPCAI* agent);
  int size() const { return static_cast<int>(agents_.size()); }

  // The push away from the neighbours of `self` closer than `range` (centre to centre, on the
  // ground): the sum over them of the way out, scaled by how deep they stand inside the range.
  // `stamp` identifies the fixed step: the grid is refiled when it changes.
  engine::Vec3 separation(const NPCAI& self, float range, double stamp);

 private:
  void refile();
  static std::int64_t key(int cx, int cz) {
    return (static_cast<std::int64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cz);
  }

  std::vector<NPCAI*> agents_;
  std::vector<std::pair<std::int64_t, NPCAI*>> cells_;  // sorted by cell key
  double filedAt_ = -1;
  int nextOrder_ = 0;
  bool dirty_ = true;
};

}  // namespace kit
