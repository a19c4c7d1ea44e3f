// Terrain: heightmaps read or refused with a reason, the ground height between samples, and the
// one grid seen alike by ray casts, a walking character and the navigation mesh.
#include "platform/engine/terrain.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/scene_loader.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A 16-bit PGM of `columns` × `rows` samples given as shares of white (0..1).
std::string pgm(int columns, int rows, const std::vector<double>& shares) {
  std::string out =
      "P5\n# made by a test\n" + std::to_string(columns) + " " + std::to_string(rows) + "\n65535\n";
  for (double s : shares) {
    const auto v = static_cast<unsigned>(std::lround(s * 65535));
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xff);
  }
  return out;
}

TEST(Heightfield, ReadsSamplesRowByRowAlongX) {
  std::string error;
  auto f = Heightfield::fromPgm(pgm(3, 2, {0, 0.5, 1, 0.25, 0.75, 0}), 20, 8, 10, error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->columns, 3);
  EXPECT_EQ(f->rows, 2);
  EXPECT_NEAR(f->at(1, 0), 4, 1e-3f);
  EXPECT_FLOAT_EQ(f->at(2, 0), 8);
  EXPECT_NEAR(f->at(0, 1), 2, 1e-3f);
  EXPECT_FLOAT_EQ(f->spacingX(), 10);
  // Centred on the origin: the first sample at (-10, -5), the last at (10, 5).
  EXPECT_FLOAT_EQ(f->point(0, 0).x, -10);
  EXPECT_FLOAT_EQ(f->point(0, 0).z, -5);
  EXPECT_FLOAT_EQ(f->point(2, 1).x, 10);
  EXPECT_FLOAT_EQ(f->point(2, 1).z, 5);
}

TEST(Heightfield, RefusesWhatItCannotRead) {
  struct Case {
    std::string bytes;
    const char* says;
  };
  const std::string eightBit = "P5 2 2 255\n" + std::string(4, '\0');
  const Case cases[] = {
      {"P2 2 2 65535\n0 0 0 0", "must start with P5"},
      {eightBit, "16-bit samples"},
      {"P5 2 x 65535\n", "header is broken"},
      {pgm(1, 4, {0, 0, 0, 0}), "2 to 4096 samples"},
      {pgm(2, 2, {0, 0, 0, 0}).substr(0, pgm(2, 2, {0, 0, 0, 0}).size() - 3), "cut short"},
      {"P5 99999999 2 65535\n", "header is broken"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Heightfield::fromPgm(c.bytes, 10, 1, 10, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.says << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(Heightfield::fromPgm(pgm(2, 2, {0, 0, 0, 0}), 0, 1, 10, error));
}

TEST(Heightfield, HeightBetweenSamplesLiesOnTheCellsTwoTriangles) {
  // One cell 2 m square with a single raised corner (c+1, r+1): the triangle away from it is
  // flat, the one holding it rises towards it.
  std::string error;
  auto f = Heightfield::fromPgm(pgm(2, 2, {0, 0, 0, 1}), 2, 4, 2, error);
  ASSERT_TRUE(f) << error;
  EXPECT_FLOAT_EQ(f->heightAt(-0.5f, -0.5f), 0) << "below the diagonal";
  EXPECT_FLOAT_EQ(f->heightAt(0, 0), 0) << "on the diagonal";
  EXPECT_FLOAT_EQ(f->heightAt(1, 1), 4);
  EXPECT_NEAR(f->heightAt(0.5f, 0.5f), 2, 1e-5f);
  EXPECT_FLOAT_EQ(f->heightAt(5, 5), 4) << "clamped to the edge";
  EXPECT_NEAR(f->slopeAt(-0.8f, -0.8f), 0, 1e-3f);
  EXPECT_GT(f->slopeAt(0.8f, 0.8f), 60);
}

// A content folder with a 41 × 41 heightmap over 40 × 40 m: a smooth hill 4 m high in the middle.
class TerrainWorld : public ::testing::Test {
 protected:
  TerrainWorld() : e(settings()) {
    Object& ground = e.createObject("Ground");
    ground.setActive(false);
    ground.transform().setPosition({100, 5, 0});
    terrain = &ground.addComponent<Terrain>();
    terrain->heightmap.path = "terrain/hill.pgm";
    terrain->size = {40, 4, 40};
    ground.setActive(true);
  }
  ~TerrainWorld() override { fs::remove_all(root_); }

  EngineSettings settings() {
    root_ = fs::temp_directory_path() /
            ("terrain_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::create_directories(root_ / "resources" / "terrain");
    std::vector<double> shares;
    for (int r = 0; r < 41; ++r)
      for (int c = 0; c < 41; ++c) {
        const double d2 = (c - 20) * (c - 20) + (r - 20) * (r - 20);
        shares.push_back(std::exp(-d2 / 60.0));
      }
    std::ofstream(root_ / "resources" / "terrain" / "hill.pgm", std::ios::binary)
        << pgm(41, 41, shares);
    EngineSettings s;
    s.contentRoot = root_.string();
    return s;
  }

  static inline int counter_ = 0;
  fs::path root_;
  Engine e;
  Terrain* terrain = nullptr;
};

TEST_F(TerrainWorld, RaysMeetTheGroundWhereTheGridPutsIt) {
  ASSERT_TRUE(terrain->hasBody());
  for (const Vec3 at :
       {Vec3{100, 0, 0}, Vec3{103.3f, 0, -2.7f}, Vec3{90, 0, 12}, Vec3{119, 0, 19}}) {
    auto hit = e.physicsBridge().raycast({at.x, 50, at.z}, {0, -1, 0}, 100, kAllLayers);
    ASSERT_TRUE(hit) << at.x << ", " << at.z;
    EXPECT_NEAR(hit->point.y, terrain->heightAt(at), 0.01f) << at.x << ", " << at.z;
    EXPECT_EQ(hit->collider, terrain);
  }
  EXPECT_NEAR(terrain->heightAt({100, 0, 0}), 5 + 4, 1e-4f) << "the hill's top";
  EXPECT_NEAR(terrain->heightAt({80, 0, -20}), 5 + 4 * std::exp(-800 / 60.0), 1e-4f);
}

// Walks +x by `speed` metres per fixed step and falls under gravity, as the kit's motor does.
class HillWalker : public Component {
 public:
  float fall = 0;
  float highest = -1e9f;
  void fixedUpdate() override {
    auto* body = getComponent<CharacterBody>();
    fall += 9.8f * 0.02f;
    body->move({0.08f, -fall * 0.02f, 0});
    if (body->grounded()) fall = 0;
    highest = std::fmax(highest, transform().position().y);
  }
};

TEST_F(TerrainWorld, ACharacterWalksOverTheHillOnTheGround) {
  e.setFixedDeltaTime(0.02f);
  Object& walker = e.createObject("Walker");
  walker.setActive(false);
  walker.transform().setPosition({84, 5 + 1.0f, 0});
  auto& body = walker.addComponent<CharacterBody>();
  body.radius = 0.4f;
  body.height = 1.8f;
  auto& legs = walker.addComponent<HillWalker>();
  walker.setActive(true);
  // From x = 84 over the top at 100 and down the far side.
  for (int i = 0; i < 420; ++i) {  // 33.6 m: it stops short of the edge at 120
    e.step(0.02f);
    const Vec3 p = walker.transform().position();
    // The capsule's foot keeps to the ground: never in it, never far above it (it may stand a
    // little above where the ground falls away under its round end, or drop a step downhill).
    const float foot = p.y - 0.9f, ground = terrain->heightAt(p);
    EXPECT_GT(foot, ground - 0.05f) << "sank in at x = " << p.x;
    EXPECT_LT(foot, ground + 0.4f) << "flew at x = " << p.x;
  }
  EXPECT_GT(walker.transform().position().x, 114) << "it walked on, not stuck";
  EXPECT_GT(legs.highest, 5 + 4 + 0.9f - 0.1f) << "it went over the top, not through the hill";
}

TEST_F(TerrainWorld, TheNavigationMeshFollowsTheGround) {
  e.navigation().rebuild();
  ASSERT_TRUE(e.navigation().ready());
  std::vector<Vec3> corners;
  ASSERT_EQ(e.navigation().findPath({84, 6, 3}, {116, 6, -3}, corners), PathStatus::Complete);
  const auto top = e.navigation().nearestPoint({100, 9.5f, 0});
  ASSERT_TRUE(top);
  EXPECT_NEAR(top->y, 9, 0.3f) << "the walkable surface is on the hill, not on the flat";
  for (const Vec3 at : {Vec3{84, 6, 3}, Vec3{95, 6, 2}, Vec3{110, 6, -8}}) {
    const auto p = e.navigation().nearestPoint(at);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->y, terrain->heightAt(*p), 0.3f) << at.x << ", " << at.z;
  }
}

TEST(Terrain, AMissingHeightmapIsLoggedAndTheGroundIsFlat) {
  EngineSettings s;
  s.contentRoot = "/nonexistent";
  Engine e(s);
  Object& ground = e.createObject("Dunes");
  ground.setActive(false);
  auto& t = ground.addComponent<Terrain>();
  t.heightmap.path = "terrain/none.pgm";
  t.size = {30, 5, 30};
  ground.setActive(true);
  EXPECT_FLOAT_EQ(t.heightAt({3, 0, 4}), 0);
  std::string logged;
  for (const auto& line : e.logLines()) logged += line + "\n";
  EXPECT_NE(logged.find("terrain Dunes: heightmap 'terrain/none.pgm'"), std::string::npos)
      << logged;
}

}  // namespace

TEST(ShippedTerrains, EveryLevelsHeightmapReads) {
  // A heightmap that cannot be read only logs and leaves flat ground, so a broken shipped one
  // would go unnoticed in play: every terrain the listed scenes place must read.
  const std::string content = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  std::ifstream list(content + "/scenes.json");
  const nlohmann::json scenes = nlohmann::json::parse(list).at("scenes");
  int terrains = 0;
  for (const auto& scene : scenes) {
    std::vector<nlohmann::json> stack;
    for (const auto& root : describeScene(content, scene)) stack.push_back(root);
    while (!stack.empty()) {
      const nlohmann::json o = stack.back();
      stack.pop_back();
      for (const auto& child : o.at("children")) stack.push_back(child);
      for (const auto& c : o.at("components")) {
        if (c.at("type") != "Terrain") continue;
        ++terrains;
        const auto& f = c.at("fields");
        const std::string file = content + "/resources/" + f.at("heightmap").get<std::string>();
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const auto size = f.at("size");
        std::string error;
        EXPECT_TRUE(Heightfield::fromPgm(bytes, size[0], size[1], size[2], error))
            << scene << ": " << o.at("name") << ": " << file << ": " << error;
      }
    }
  }
  EXPECT_GE(terrains, 4) << "level 7's desert, level 2's yard, level 1's two verges";
}
