#include "platform/character_kit/character_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/npc_ai.h"

namespace kit {
namespace {
constexpr int kMaxColumns = 64;  // a wider query looks over everyone, as without a grid

int cellOf(float v) {
  const float c = std::floor(v / CharacterGrid::kCell);
  if (std::isnan(c)) return 0;
  // Far-off positions land in the outermost cells rather than overflowing.
  return static_cast<int>(std::clamp(c, -1e9f, 1e9f));
}
}  // namespace

void CharacterGrid::file(const std::vector<engine::Ref<NPCAI>>& characters, std::int64_t frame,
                         double fixedTime) {
  if (frame == filedFrame_ && fixedTime == filedStep_) return;
  filedFrame_ = frame;
  filedStep_ = fixedTime;
  cells_.clear();
  for (std::size_t i = 0; i < characters.size(); ++i)
    if (const NPCAI* ai = characters[i].get()) {
      const engine::Vec3 p = ai->transform().position();
      cells_.emplace_back(key(cellOf(p.x), cellOf(p.z)), static_cast<std::uint32_t>(i));
    }
  std::sort(cells_.begin(), cells_.end());
  // A query finds at most everyone: room for that now, not when characters first bunch up.
  found_.reserve(cells_.size());
}

const std::vector<std::uint32_t>& CharacterGrid::near(const engine::Vec3& at, float radius) {
  found_.clear();
  const float reach = radius + kSlack;
  const int x0 = cellOf(at.x - reach), x1 = cellOf(at.x + reach);
  const int z0 = cellOf(at.z - reach), z1 = cellOf(at.z + reach);
  if (!(reach < kCell * kMaxColumns) || x1 - x0 >= kMaxColumns) {
    for (const auto& entry : cells_) found_.push_back(entry.second);
    std::sort(found_.begin(), found_.end());
    return found_;
  }
  // A column of cells (one x) is one run of keys: one search a column.
  for (int cx = x0; cx <= x1; ++cx) {
    auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair{key(cx, z0), 0u});
    const std::int64_t last = key(cx, z1);
    for (; it != cells_.end() && it->first <= last; ++it) found_.push_back(it->second);
  }
  std::sort(found_.begin(), found_.end());
  return found_;
}

}  // namespace kit
