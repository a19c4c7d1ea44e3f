/*
 * Sums the pushes that keep nearby characters apart, using a list of agents sorted by grid cell.
 * Joining or leaving only marks that list stale; the next query rebuilds it, and queries with the
 * same stamp then share it.
 */
#include "platform/character_kit/crowd.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/npc_ai.h"

namespace kit {
namespace {
int cellOf(float v) {
  // Floor keeps cells equal in size across zero: -0.5 m falls in cell -1, where a bare cast would
  // give 0.
  return static_cast<int>(std::floor(v / Crowd::kCell));
}
}  // namespace

void Crowd::join(NPCAI* agent) {
  if (std::find(agents_.begin(), agents_.end(), agent) != agents_.end()) return;
  agents_.push_back(agent);
  // Given once and kept when the agent leaves and joins again.
  if (agent->crowdOrder_ < 0) agent->crowdOrder_ = nextOrder_++;
  dirty_ = true;
}

void Crowd::leave(NPCAI* agent) {
  std::erase(agents_, agent);
  dirty_ = true;
}

void Crowd::refile() {
  cells_.clear();
  for (NPCAI* a : agents_) {
    const engine::Vec3 p = a->transform().position();
    cells_.emplace_back(key(cellOf(p.x), cellOf(p.z)), a);
  }
  std::sort(cells_.begin(), cells_.end(), [](const auto& l, const auto& r) {
    // Ties go by join order, not by address, so the pushes are added up in the same order in every
    // run.
    return l.first != r.first ? l.first < r.first : l.second->agentOrder() < r.second->agentOrder();
  });
}

engine::Vec3 Crowd::separation(const NPCAI& self, float range, double stamp) {
  if (dirty_ || stamp != filedAt_) {
    refile();
    filedAt_ = stamp;
    dirty_ = false;
  }
  const engine::Vec3 p = self.transform().position();
  const int cx = cellOf(p.x), cz = cellOf(p.z);
  engine::Vec3 push;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) {
      const std::int64_t k = key(cx + dx, cz + dz);
      auto it = std::lower_bound(cells_.begin(), cells_.end(), k,
                                 [](const auto& e, std::int64_t v) { return e.first < v; });
      for (; it != cells_.end() && it->first == k; ++it) {
        const NPCAI* other = it->second;
        if (other == &self) continue;
        engine::Vec3 away = p - other->transform().position();
        away.y = 0;
        const float d = away.length();
        if (d >= range) continue;
        // Two on the very same spot part along a fixed way chosen by their order, the same
        // in every run.
        if (d < 1e-4f) {
          // Order 4 gives 1.57 radians, a push along z.
          const float a = static_cast<float>(self.agentOrder() % 16) * 0.3927f;
          away = {std::cos(a), 0, std::sin(a)};
        } else {
          away = away / d;
        }
        // At 0.25 m with a range of 1 m the push is 0.75.
        push += away * ((range - d) / range);
      }
    }
  return push;
}

}  // namespace kit
