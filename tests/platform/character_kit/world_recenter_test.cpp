// World recentring: past the threshold every non-UI root moves back by the player's ground
// offset, the player included, and the offset is summed.
#include "platform/character_kit/world_recenter.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

namespace {

TEST(WorldRecenter, ShiftsTheWorldButNotTheScreen) {
  engine::Engine e;
  engine::Object& player = e.createObject("Player");
  auto& r = player.addComponent<kit::WorldRecenter>();
  r.threshold = 100;
  engine::Object& house = e.createObject("House");
  house.transform().setPosition({120, 5, 40});
  engine::Object& hud = e.createObject("Crosshair");
  hud.setLayer(5);
  hud.transform().setPosition({0.5f, 0.5f, 0});
  player.transform().setPosition({90, 3, 0});
  e.step(0.02f);
  EXPECT_EQ(house.transform().position(), (engine::Vec3{120, 5, 40})) << "inside the threshold";
  player.transform().setPosition({110, 3, 10});
  e.step(0.02f);
  EXPECT_EQ(player.transform().position(), (engine::Vec3{0, 3, 0}));
  EXPECT_EQ(house.transform().position(), (engine::Vec3{10, 5, 30}));
  EXPECT_EQ(hud.transform().position(), (engine::Vec3{0.5f, 0.5f, 0}));
  EXPECT_EQ(r.worldOffset, (engine::Vec3{110, 0, 10}));
}

}  // namespace
