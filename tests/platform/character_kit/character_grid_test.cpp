// The registry's grid of characters by place: a query finds everyone within its radius
// (cells either side of zero, the slack), in registration order, and a query too wide for the
// grid falls back to everyone.
#include "platform/character_kit/character_grid.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <vector>

#include "platform/character_kit/npc_ai.h"
#include "platform/engine/engine.h"

namespace {

using engine::Vec3;

struct Filed {
  engine::Engine e;
  std::vector<engine::Ref<kit::NPCAI>> characters;
  kit::CharacterGrid grid;

  void add(Vec3 at) {
    engine::Object& o = e.createObject("Guard");
    o.setActive(false);  // only its place matters here
    o.transform().setPosition(at);
    characters.emplace_back(&o.addComponent<kit::NPCAI>());
  }
  std::vector<std::uint32_t> near(Vec3 at, float radius) {
    grid.file(characters, e.time().frameCount, e.time().fixedTime);
    return grid.near(at, radius);
  }
};

TEST(CharacterGrid, FindsWhoStandsWithinTheRadiusInRegistrationOrder) {
  Filed f;
  f.add({45, 0, 0});    // 0: beyond 30 m plus the slack, and beyond its cell
  f.add({-29, 0, -1});  // 1: across zero on both axes
  f.add({0, 50, 0});    // 2: high above: the grid is flat, the caller measures in 3D
  f.add({3, 0, 4});     // 3
  f.add({-5, 0, 29});   // 4
  struct Case {
    const char* what;
    Vec3 at;
    float radius;
    std::vector<std::uint32_t> found;
  };
  const Case cases[] = {
      {"round the origin", {0, 0, 0}, 30, {1, 2, 3, 4}},
      {"a small radius keeps to the nearby cells", {3, 0, 4}, 1, {3}},
      {"far from everyone", {500, 0, 500}, 30, {}},
      {"negative side only", {-30, 0, -2}, 3, {1}},
      {"wider than the grid looks: everyone", {0, 0, 0}, 1e6f, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = f.near(c.at, c.radius);
    // The grid may return a few beyond the radius (its cells), never miss one within it.
    for (std::uint32_t want : c.found)
      EXPECT_NE(std::find(found.begin(), found.end(), want), found.end()) << want;
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    if (c.found.empty()) {
      EXPECT_TRUE(found.empty());
    }
  }
  EXPECT_EQ(f.near({0, 0, 0}, 30), (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

TEST(CharacterGrid, RefilesOnlyWhenTheFrameOrStepMovesOn) {
  Filed f;
  f.add({0, 0, 0});
  EXPECT_EQ(f.near({0, 0, 0}, 5).size(), 1u);
  f.characters[0]->transform().setPosition({100, 0, 0});
  EXPECT_EQ(f.near({0, 0, 0}, 5).size(), 1u) << "still filed where it stood this frame";
  f.e.step(0.02f);
  EXPECT_TRUE(f.near({0, 0, 0}, 5).empty());
  EXPECT_EQ(f.near({100, 0, 0}, 5).size(), 1u);
  f.grid.invalidate();
  f.characters[0]->transform().setPosition({0, 0, 0});
  EXPECT_EQ(f.near({0, 0, 0}, 5).size(), 1u) << "invalidated: filed afresh";
}

}  // namespace
