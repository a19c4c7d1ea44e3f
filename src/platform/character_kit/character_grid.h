#pragma once
// The registry's characters filed by where they stand, so that a look for enemies or a shot's
// hearers goes over the characters near a point instead of every character of the level. Filed
// afresh after each fixed step and each frame begun (and when characters come or go):
// characters walk in fixed steps, so between filings only a teleport moves one, and a query
// widens its radius by a slack besides.
#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace kit {

class NPCAI;

class CharacterGrid {
 public:
  static constexpr float kCell = 10.0f;  // metres
  static constexpr float kSlack = 2.0f;  // metres a character may walk between filings

  // Files `characters` (registration order) unless they were filed at this frame and step.
  void file(const std::vector<engine::Ref<NPCAI>>& characters, std::int64_t frame,
            double fixedTime);
  void invalidate() { filedFrame_ = -1; }
  // The registration indices of the characters filed within `radius` (plus the slack) of
  // `at`, in registration order. The result stays valid until the next query.
  const std::vector<std::uint32_t>& near(const engine::Vec3& at, float radius);

 private:
  static std::int64_t key(int cx, int cz) {
    // The low half ordered as the signed z is, so that a column's cells are one run of keys.
    return static_cast<std::int64_t>(cx) * (std::int64_t{1} << 32) +
           (static_cast<std::uint32_t>(cz) ^ 0x80000000u);
  }
  std::vector<std::pair<std::int64_t, std::uint32_t>> cells_;  // sorted: cell, then index
  std::vector<std::uint32_t> found_;
  std::int64_t filedFrame_ = -1;
  double filedStep_ = -1;
};

}  // namespace kit
