// The light baker, its file and what it is baked from: shadows and occlusion fall where they
// should, no surface reads the dark inside of a wall, lamps are stopped by walls, a file that is
// stale or broken is refused saying why, and every shipped scene's bake is current.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "baked_light.h"
#include "light_baker.h"
#include "platform/engine/files.h"
#include "platform/engine/widgets/camera.h"
#include "test_session.h"

namespace desktop {
namespace {

DrawItem block(glm::vec3 centre, glm::vec3 size, std::string texture = "") {
  DrawItem d;
  d.transform = glm::scale(glm::translate(glm::mat4(1), centre), size);
  d.material.texture = std::move(texture);
  return d;
}

// A yard: ground with its top at y = 0, a wall 8 m long and 3 m tall along x at z = 0, and a
// second wall meeting its west end and running toward -z, the sun high over +z (45 degrees),
// so the walls' shadow falls 3 m toward -z; a lamp on the shaded side.
LightScene yard() {
  LightScene s;
  s.items = {block({0, -0.5f, 0}, {40, 1, 40}), block({0, 1.5f, 0}, {8, 3, 0.4f}),
             block({-3.8f, 1.5f, -2.2f}, {0.4f, 3, 4})};
  s.lights.toSun = glm::normalize(glm::vec3(0, 1, 1));
  s.lights.sun = glm::vec3(1);
  LightSource lamp;
  lamp.position = {2, 1, -2};
  lamp.range = 6;
  lamp.color = {1, 0.8f, 0.6f};
  s.lights.lights.push_back(lamp);
  return s;
}

BakedLight bake(const LightScene& s) {
  BakeSettings settings;
  settings.threads = 2;
  settings.skyRays = 24;  // enough for these bounds; a debug build casts slowly
  BakeReport report;
  return bakeLight(s, CAMPAIGN_CONTENT_DIR, settings, report);
}

TEST(LightBaker, ShadowOcclusionAndLampsFallWhereTheyShould) {
  const BakedLight light = bake(yard());
  ASSERT_GT(light.cells(), 0u);
  struct Case {
    const char* what;
    glm::vec3 at;  // as the view reads it: 0.3 m off the surface
    float LightSample::*share;
    float lo, hi;
  };
  const Case cases[] = {
      {"floor in the wall's shadow", {0, 0.3f, -1.5f}, &LightSample::sun, 0, 0.1f},
      {"floor in the sun before the wall", {0, 0.3f, 2}, &LightSample::sun, 0.9f, 1},
      {"floor in the sun past the shadow", {0, 0.3f, -4.5f}, &LightSample::sun, 0.9f, 1},
      {"the wall's sunny face, not its inside", {0, 1.5f, 0.5f}, &LightSample::sun, 0.9f, 1},
      {"the wall's shaded face", {0, 1.5f, -0.5f}, &LightSample::sun, 0, 0.1f},
      {"open floor sees the whole sky", {10, 0.3f, 10}, &LightSample::sky, 0.95f, 1},
      {"floor at the wall's foot sees half of it", {0, 0.3f, 0.5f}, &LightSample::sky, 0.3f, 0.75f},
      {"floor in the corner sees less", {-3.3f, 0.3f, -0.5f}, &LightSample::sky, 0, 0.4f},
  };
  for (const Case& c : cases) {
    const float v = light.sample(c.at).*c.share;
    EXPECT_GE(v, c.lo) << c.what;
    EXPECT_LE(v, c.hi) << c.what;
  }
  // The lamp lights the floor on its side; the wall hides it from the floor beyond, as near.
  const glm::vec3 near = light.sample({5.2f, 0.3f, -2}).lamps;
  const glm::vec3 beyond = light.sample({2, 0.3f, 1.2f}).lamps;
  EXPECT_GT(near.r, 0.05f);
  const glm::vec3 way = light.sample({5.2f, 0.3f, -2}).lampWay;
  EXPECT_LT(glm::distance(way, glm::normalize(glm::vec3(-3.2f, 0.7f, 0))), 0.1f)
      << "its light comes from the lamp";
  EXPECT_GT(near.r, near.b) << "its colour is kept";
  EXPECT_LT(beyond.r, near.r * 0.1f);
}

TEST(LightBaker, LeavesLetPartOfTheSunThroughAndGlowingThingsCastNoShadow) {
  LightScene s;
  s.items = {block({0, -0.5f, 0}, {40, 1, 40}),
             block({5, 4, 5}, {3, 0.2f, 3}, "textures/foliage"),  // a crown: two layers of leaves
             block({-5, 4, 5}, {3, 0.2f, 3})};
  DrawItem lantern = block({-5, 4, -5}, {3, 0.2f, 3});
  lantern.material.emission = {1, 0.8f, 0.5f};
  s.items.push_back(lantern);
  s.lights.toSun = glm::normalize(glm::vec3(0, 1, 1));
  s.lights.sun = glm::vec3(1);
  const BakedLight light = bake(s);
  // Each shadow falls 4 m toward -z of what casts it.
  const float underLeaves = light.sample({5, 0.3f, 1.3f}).sun;
  EXPECT_GT(underLeaves, 0.1f);
  EXPECT_LT(underLeaves, 0.5f);
  EXPECT_LT(light.sample({-5, 0.3f, 1.3f}).sun, 0.1f) << "under a solid roof";
  EXPECT_GT(light.sample({-5, 0.3f, -8.7f}).sun, 0.9f) << "under a glowing one";
}

TEST(LightBaker, ANightHasNoSunToHideAndANakedSceneNoGrid) {
  LightScene night = yard();
  night.lights.sun = glm::vec3(0);
  EXPECT_EQ(bake(night).sample({0, 0.3f, -1.5f}).sun, 1.0f);
  EXPECT_EQ(bake(LightScene{}).cells(), 0u);
}

TEST(RayCaster, MeetsTheNearestFaceAndTellsItsSide) {
  RayCaster c;
  const MeshData box = makeBox();
  for (std::size_t i = 0; i + 2 < box.indices.size(); i += 3) {
    const MeshVertex& a = box.vertices[box.indices[i]];
    c.add(a.position * 2.0f, box.vertices[box.indices[i + 1]].position * 2.0f,
          box.vertices[box.indices[i + 2]].position * 2.0f, a.normal, RayCaster::Kind::Solid);
  }
  c.build();
  const RayCaster::Hit outside = c.closest({0, 0, -5}, {0, 0, 1}, 10);
  EXPECT_TRUE(outside.hit);
  EXPECT_NEAR(outside.t, 4, 1e-4);
  EXPECT_FALSE(outside.back);
  const RayCaster::Hit inside = c.closest({0, 0, 0}, {0, 1, 0}, 10);
  EXPECT_TRUE(inside.hit);
  EXPECT_NEAR(inside.t, 1, 1e-4);
  EXPECT_TRUE(inside.back);
  EXPECT_FALSE(c.closest({0, 0, -5}, {0, 0, 1}, 3.9f).hit) << "out of reach";
  EXPECT_FALSE(c.closest({3, 0, -5}, {0, 0, 1}, 10).hit) << "beside it";
  EXPECT_EQ(c.transmit({0, 0, -5}, {0, 0, 1}, 10), 0.0f);
}

BakedLight twoCells() {
  BakedLight b;
  b.fingerprint = 42;
  b.origin = {0, 0, 0};
  b.cell = 1;
  b.size = {2, 1, 1};
  b.sunSky = {0, 255, 255, 51};
  b.lamps = {255, 0, 0, 0, 0, 0};
  b.lampWays = {255, 128, 128, 128, 128, 128};  // the first cell's light comes from +x
  return b;
}

TEST(BakedLight, BlendsBetweenCellCentresAndIsOpenSkyOutside) {
  const BakedLight b = twoCells();
  EXPECT_NEAR(b.sample({0.5f, 0.5f, 0.5f}).sun, 0, 1e-5);
  EXPECT_NEAR(b.sample({1.0f, 0.5f, 0.5f}).sun, 0.5f, 1e-5);
  EXPECT_NEAR(b.sample({1.5f, 0.5f, 0.5f}).sky, 0.2f, 1e-5);
  EXPECT_NEAR(b.sample({0.5f, 0.5f, 0.5f}).lamps.r, kLampLightScale, 1e-4) << "kept as roots";
  EXPECT_NEAR(b.sample({0.5f, 0.5f, 0.5f}).lampWay.x, 1, 1e-4);
  for (const glm::vec3 past :
       {glm::vec3(50, 0.5f, 0.5f), glm::vec3(-1e30f, 0, 0), glm::vec3(std::nanf(""), 0.5f, 0.5f)}) {
    EXPECT_EQ(b.sample(past).sun, 1.0f) << past.x;
    EXPECT_EQ(b.sample(past).lamps, glm::vec3(0)) << past.x;
  }
}

TEST(BakedLight, TooLongForTheDriverIsCoarsenedNotLost) {
  // Five cells in a row for a driver that takes two: cells three times as long, each the mean
  // of those it covers, the short last one of its two alone.
  BakedLight b;
  b.fingerprint = 7;
  b.origin = {-4, 0, 2};
  b.cell = 1;
  b.size = {5, 1, 1};
  b.sunSky = {0, 30, 30, 60, 60, 90, 200, 0, 100, 250};
  b.lamps = {0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0};
  b.lampWays = {0, 128, 255, 255, 128, 255, 255, 128, 0, 0, 0, 0, 10, 20, 30};
  const BakedLight fit = fitBakedLight(b, 2);
  EXPECT_EQ(fit.size, glm::ivec3(2, 1, 1));
  EXPECT_EQ(fit.cell, 3.0f);
  EXPECT_EQ(fit.origin, b.origin);
  EXPECT_EQ(fit.fingerprint, b.fingerprint);
  EXPECT_EQ(fit.sunSky, (std::vector<std::uint8_t>{30, 60, 150, 125}));
  // One lit cell of three: a third of its light, kept as a root (255 / sqrt(3)).
  EXPECT_EQ(fit.lamps, (std::vector<std::uint8_t>{147, 0, 0, 0, 0, 0}));
  EXPECT_EQ(fit.lampWays, (std::vector<std::uint8_t>{170, 128, 170, 5, 10, 15}));
  EXPECT_NEAR(fit.sample({-2.5f, 1.5f, 3.5f}).sun, 30 / 255.0f, 1e-5) << "its centre reads it";

  b.lamps.clear();
  b.lampWays.clear();
  EXPECT_TRUE(fitBakedLight(b, 2).lamps.empty());
  const BakedLight same = fitBakedLight(b, 5);
  EXPECT_EQ(same.size, b.size);
  EXPECT_EQ(same.sunSky, b.sunSky);
}

TEST(BakedLightFile, ComesBackAsSavedAndRefusesWhatItCannotTrust) {
  const BakedLight b = twoCells();
  const std::string saved = saveBakedLight(b);
  std::string error;
  const std::optional<BakedLight> back = loadBakedLight(saved, 42, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->origin, b.origin);
  EXPECT_EQ(back->size, b.size);
  EXPECT_EQ(back->sunSky, b.sunSky);
  EXPECT_EQ(back->lamps, b.lamps);
  EXPECT_EQ(back->lampWays, b.lampWays);

  std::string noCells = saved;
  noCells[32] = noCells[33] = noCells[34] = noCells[35] = 0;  // cells along x
  std::string farOff = saved;
  const float huge = 1e30f;
  std::memcpy(farOff.data() + 16, &huge, sizeof huge);  // the grid's corner, x
  std::string damaged = saved;
  damaged[damaged.size() - 3] ^= 0x5a;
  struct Case {
    const char* what;
    std::string bytes;
    std::uint64_t fingerprint;
    const char* says;
  } cases[] = {
      {"another level's", saved, 7, "stale"},
      {"cut short", saved.substr(0, saved.size() - 1), 42, "cut short"},
      {"with bytes to spare", saved + "x", 42, "to spare"},
      {"not one", "hello", 42, "not a baked light file"},
      {"no cells", noCells, 42, "grid that cannot be"},
      {"placed nowhere", farOff, 42, "grid that cannot be"},
      {"damaged", damaged, 42, "damaged"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(loadBakedLight(c.bytes, c.fingerprint, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

TEST(LightScene, HoldsOnlyWhatStandsForGoodAndGoesStaleWhenThatMoves) {
  const std::string fixtures = std::string(CAMPAIGN_SOURCE_DIR) + "/app/desktop/tests/scenes";
  auto session = testSession("renderlevel", 1, fixtures);
  engine::Engine& e = session->engine();
  MaterialLibrary materials(fixtures);
  const LightScene scene = gatherLightScene(e, materials);
  const auto placedAt = [&](const char* name) {
    const engine::Vec3 p = e.find(name)->transform().position();
    return std::count_if(scene.items.begin(), scene.items.end(), [&](const DrawItem& d) {
      return glm::distance(glm::vec3(d.transform[3]), glm::vec3(p.x, p.y, p.z)) < 1.0f;
    });
  };
  EXPECT_GT(placedAt("BrickWall"), 0) << "a wall stands for good";
  EXPECT_EQ(placedAt("Barrel"), 0) << "a barrel can be blown away";
  EXPECT_EQ(placedAt("Soldier"), 0) << "people walk";
  EXPECT_EQ(scene.lights.lights.size(), 1u) << "the fixture's lamp";

  const std::uint64_t before = lightFingerprint(scene);
  const auto nudged = [&](const char* name) {
    engine::Transform& t = e.find(name)->transform();
    const engine::Vec3 p = t.position();
    t.setPosition({p.x + 0.01f, p.y, p.z});
    const std::uint64_t after = lightFingerprint(gatherLightScene(e, materials));
    t.setPosition(p);
    return after;
  };
  EXPECT_EQ(nudged("Barrel"), before);
  EXPECT_NE(nudged("BrickWall"), before) << "a centimetre is a change";
  EXPECT_NE(nudged("Lamp"), before);
}

// Every scene the game or its window tests open that has something fixed in view has a current
// bake beside it, and no other scene has one.
TEST(ShippedBakedLight, EverySceneWithFixedThingsHasACurrentBake) {
  constexpr const char* kRebake = "./scripts/bake_light.sh";
  const std::filesystem::path source = CAMPAIGN_SOURCE_DIR;
  int baked = 0;
  for (const char* root :
       {"content", "app/desktop/tests/scenes", "tests/scenarios/player/scenes"}) {
    const std::filesystem::path content = source / root;
    std::ifstream listFile(content / "scenes.json");
    const nlohmann::json list = nlohmann::json::parse(listFile);
    for (const std::string scene : list.at("scenes")) {
      auto session = testSession(scene, 1, content.string());
      engine::Engine& e = session->engine();
      MaterialLibrary materials(content);
      const LightScene lit = gatherLightScene(e, materials);
      const std::filesystem::path file = bakedLightFile(content, scene);
      if (!engine::Camera::main(e) || (lit.items.empty() && lit.terrains.empty())) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file << ": nothing to bake; run " << kRebake;
        continue;
      }
      const engine::FileRead in = engine::readWholeFile(file, std::uintmax_t{1} << 28);
      std::string error = in ? "" : "missing";
      const bool current = in && loadBakedLight(in.bytes, lightFingerprint(lit), error);
      EXPECT_TRUE(current) << file.string() << " is " << error << "; run " << kRebake;
      baked += current;
    }
  }
  EXPECT_GE(baked, 10) << "the ten levels at least";
}

// The bake is the script's own output, not only a file with the right fingerprint: the light
// fixture, baked again here (on another number of threads), is the very file that ships.
TEST(ShippedBakedLight, TheLightFixtureBakesAgainToTheVeryFileThatShips) {
  const std::filesystem::path fixtures =
      std::filesystem::path(CAMPAIGN_SOURCE_DIR) / "app/desktop/tests/scenes";
  auto session = testSession("lightlevel", 1, fixtures.string());
  MaterialLibrary materials(fixtures);
  BakeSettings settings;
  settings.threads = 3;
  BakeReport report;
  const std::string again = saveBakedLight(
      bakeLight(gatherLightScene(session->engine(), materials), fixtures, settings, report));
  const engine::FileRead shipped =
      engine::readWholeFile(bakedLightFile(fixtures, "lightlevel"), std::uintmax_t{1} << 28);
  ASSERT_TRUE(shipped) << shipped.error;
  EXPECT_TRUE(again == shipped.bytes) << "run ./scripts/bake_light.sh";
}

}  // namespace
}  // namespace desktop
