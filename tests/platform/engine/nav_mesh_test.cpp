// The navmesh: paths round walls, cut-off goals, straight walks, which colliders count, the same
// mesh from any number of build threads, and baked files that are used only while they match.
#include "platform/engine/nav_mesh.h"

#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <utility>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/nav_mesh_settings.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scene_navigation.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

// Size is the full extent and the position is the centre: a floor 1 m thick at y = -0.5 has its
// top at y = 0.
engine::Object& box(engine::Engine& e, const char* name, Vec3 at, Vec3 size) {
  engine::Object& o = e.createObject(name);
  o.transform().setPosition(at);
  o.addComponent<engine::BoxCollider>().size = size;
  return o;
}

// A 20 x 20 m floor with its top at y = 0 and a wall across x = 0 from z = -6 to z = 6.
class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box(e, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    // The wall ends at z = -6 and 6 and the floor at -10 and 10, which leaves a 4 m gap at either
    // end.
    wall = &box(e, "Wall", {0, 1, 0}, {0.5f, 2, 12});
  }
  engine::Engine e;
  engine::Object* wall = nullptr;
  std::vector<Vec3> corners;
};

TEST_F(NavTest, PathGoesRoundTheWall) {
  e.navigation().rebuild();
  ASSERT_TRUE(e.navigation().ready());
  EXPECT_FALSE(e.navigation().walkableLine({-3, 0, 0}, {3, 0, 0})) << "the wall is in the way";
  EXPECT_TRUE(e.navigation().walkableLine({-3, 0, 0}, {-3, 0, 5}));
  ASSERT_EQ(e.navigation().findPath({-3, 0, 0}, {3, 0, 0}, corners), engine::PathStatus::Complete);
  // Start, goal and at least one turn between them.
  ASSERT_GE(corners.size(), 3u) << "it turns at the wall's end";
  EXPECT_NEAR(corners.front().x, -3, 0.2f);
  EXPECT_NEAR(corners.back().x, 3, 0.2f);
  // No leg cuts through the wall (|x| < 0.25, |z| < 6), sampled every few centimetres.
  for (std::size_t i = 1; i < corners.size(); ++i)
    for (float t = 0; t <= 1; t += 0.01f) {
      const Vec3 p = corners[i - 1] + (corners[i] - corners[i - 1]) * t;
      EXPECT_FALSE(std::fabs(p.x) < 0.25f && std::fabs(p.z) < 6) << "leg " << i << " at " << t;
    }
  // Both ends of the path lie at z = 0 and it must cross x = 0 beyond the wall. A path of straight
  // legs is farthest out at a corner, so some corner must have |z| above 6.
  bool passesAnEnd = false;
  for (const Vec3& c : corners) passesAnEnd |= std::fabs(c.z) > 6;
  EXPECT_TRUE(passesAnEnd);
}

TEST_F(NavTest, EnclosedGoalGivesThePartialPathToItsNearestReachablePoint) {
  // A closed pen round (6, 0, 6): reachable from nowhere outside.
  box(e, "PenN", {6, 1, 8}, {4.5f, 2, 0.5f});
  // Each pen wall is 4.5 m long and centred 2 m from the middle, so it spans 2.25 m to either side
  // and overlaps its neighbours at the corners, leaving no gap.
  box(e, "PenS", {6, 1, 4}, {4.5f, 2, 0.5f});
  box(e, "PenE", {8, 1, 6}, {0.5f, 2, 4.5f});
  box(e, "PenW", {4, 1, 6}, {0.5f, 2, 4.5f});
  e.navigation().rebuild();
  ASSERT_EQ(e.navigation().findPath({-5, 0, -5}, {6, 0, 6}, corners), engine::PathStatus::Partial);
  // The pen's outer faces are 2.25 m from its centre and its outer corners about 3.2 m, so a stop
  // just outside falls between the two bounds.
  EXPECT_GT(Vec3::distance(corners.back(), {6, 0, 6}), 1.5f) << "it stops outside the pen";
  EXPECT_LT(Vec3::distance(corners.back(), {6, 0, 6}), 4.0f);
}

TEST_F(NavTest, NothingToWalkOnOffNoPathAndNoPoint) {
  engine::Engine empty;
  empty.navigation().rebuild();
  EXPECT_FALSE(empty.navigation().ready());
  EXPECT_EQ(empty.navigation().findPath({0, 0, 0}, {1, 0, 1}, corners), engine::PathStatus::None);
  EXPECT_TRUE(corners.empty());
  EXPECT_FALSE(empty.navigation().nearestPoint({0, 0, 0}));
  e.navigation().rebuild();
  EXPECT_FALSE(e.navigation().nearestPoint({0, 50, 0})) << "far above the floor";
  // The search reaches down 0.7 m and snaps to the floor, while the point 50 m up finds nothing.
  auto p = e.navigation().nearestPoint({2, 0.7f, 2});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->y, 0, 0.2f);
}

TEST_F(NavTest, OnlyStaticSolidCollidersCount) {
  // Each of these stands across the wall's gap at z = 8 and would close it if it counted.
  struct Case {
    const char* what;
    void (*make)(engine::Object&);
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Case.
  const Case cases[] = {
      {"a trigger",
       [](engine::Object& o) { o.getComponent<engine::BoxCollider>()->isTrigger = true; }},
      {"a moving body", [](engine::Object& o) { o.addComponent<engine::Rigidbody>(); }},
      {"a character's layer", [](engine::Object& o) { o.setLayer(13); }},
      {"a character's hit zone",
       [](engine::Object& o) {
         // The gate's own collider stays as it was; only its new parent, which has a
         // CharacterBody, makes the difference.
         engine::Object& c = o.engine().createObject("Carrier");
         c.addComponent<engine::CharacterBody>();
         o.setParent(&c);
       }},
  };
  for (const Case& c : cases) {
    engine::Engine local;
    box(local, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    box(local, "Wall", {0, 1, 0}, {0.5f, 2, 12});
    // Spans z = 5.9 to 10.1, overlapping both the wall's end at 6 and the floor's edge at 10.
    // GateS closes the other end for good, so a complete path exists only if this gate is ignored.
    engine::Object& gate = box(local, "Gate", {0, 1, 8}, {0.5f, 2, 4.2f});
    box(local, "GateS", {0, 1, -8}, {0.5f, 2, 4.2f});
    // Must come before the rebuild, which is what reads the colliders into the mesh.
    c.make(gate);
    local.navigation().rebuild();
    EXPECT_EQ(local.navigation().findPath({-3, 0, 0}, {3, 0, 0}, corners),
              engine::PathStatus::Complete)
        << c.what << " must not block the way";
  }
  engine::Engine closed;
  box(closed, "Floor", {0, -0.5f, 0}, {20, 1, 20});
  // At 20 m this wall is as long as the floor is wide. It is the control case: without it, a mesh
  // that ignored walls would pass all the cases above.
  box(closed, "Wall", {0, 1, 0}, {0.5f, 2, 20});
  closed.navigation().rebuild();
  EXPECT_EQ(closed.navigation().findPath({-3, 0, 0}, {3, 0, 0}, corners),
            engine::PathStatus::Partial)
      << "a static solid wall right across does";
}

TEST_F(NavTest, AnyNumberOfThreadsBuildsTheSameMesh) {
  // Both builds take the same triangles and settings, so the thread count is the only difference.
  const engine::TriangleSoup soup = engine::SceneNavigation::gather(e, ~0);
  engine::NavMeshConfig config;
  config.tileSize = 16;  // several tiles
  engine::NavMesh one, four;
  std::string error;
  ASSERT_TRUE(one.build(soup, config, 1, error)) << error;
  ASSERT_TRUE(four.build(soup, config, 4, error)) << error;
  // More tiles than threads, so the work is divided and tiles may finish in a different order.
  EXPECT_GT(one.tileCount(), 4);
  // Compares the saved bytes, so tile order and content must not depend on which thread finished
  // first.
  EXPECT_EQ(one.save(), four.save());
}

class BakedNavTest : public NavTest {
 protected:
  // Does not call the base SetUp: the inherited engine e stays empty, and wall points into the
  // engine held by ee.
  void SetUp() override {
    // Named after the running test, so tests of this fixture running side by side do not share a
    // folder.
    dir =
        fs::temp_directory_path() /
        ("navbake_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir / "resources");
    ee = std::make_unique<engine::Engine>(engine::EngineSettings{.contentRoot = dir.string()});
    box(*ee, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    wall = &box(*ee, "Wall", {0, 1, 0}, {0.5f, 2, 12});
    ee->createObject("Nav").addComponent<engine::NavMeshSettings>().bakedFile = "level.nav";
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& bytes) {
    // Binary mode keeps newline bytes unchanged. The temporary stream closes at the end of the
    // statement, so the file is complete before the next rebuild reads it.
    std::ofstream(dir / "resources" / "level.nav", std::ios::binary) << bytes;
  }
  fs::path dir;
  std::unique_ptr<engine::Engine> ee;
};

TEST_F(BakedNavTest, MatchingFileIsUsedAnythingElseIsRebuiltWithALogLine) {
  engine::SceneNavigation& nav = ee->sceneNavigation();
  nav.rebuild();
  EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Built);
  EXPECT_EQ(ee->logLines().back(), "navmesh: baked file 'level.nav' is missing; rebuilt");
  const std::string baked = nav.bake();
  write(baked);
  // A matching file is used silently, so the line count must be the same after the rebuild.
  const std::size_t lines = ee->logLines().size();
  nav.rebuild();
  EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Baked);
  EXPECT_EQ(ee->logLines().size(), lines);
  EXPECT_EQ(nav.findPath({-3, 0, 0}, {3, 0, 0}, corners), engine::PathStatus::Complete);

  struct Case {
    const char* what;
    std::string bytes;
    const char* log;
  };
  std::string flipped = baked;
  // Flips one bit in the middle: the length and the start of the file stay as they were, so it is
  // still recognised as a navmesh and the checksum has to catch the damage.
  flipped[baked.size() / 2] ^= 0x40;
  const Case cases[] = {
      {"damaged", flipped, "navmesh: baked file 'level.nav' is broken: checksum mismatch; rebuilt"},
      {"cut short", baked.substr(0, baked.size() - 9),
       "navmesh: baked file 'level.nav' is broken: checksum mismatch; rebuilt"},
      {"not ours", "hello",
       "navmesh: baked file 'level.nav' is broken: not a navmesh file; rebuilt"},
  };
  for (const Case& c : cases) {
    // Replaces the whole file, so each case starts from its own bytes and not from the previous
    // damage.
    write(c.bytes);
    nav.rebuild();
    EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Built) << c.what;
    EXPECT_EQ(ee->logLines().back(), c.log) << c.what;
    EXPECT_EQ(nav.findPath({-3, 0, 0}, {3, 0, 0}, corners), engine::PathStatus::Complete) << c.what;
  }

  // The file matched the old wall: once the wall has moved it is stale.
  write(baked);
  // The file itself is intact this time, so only a comparison with the current scene can reject
  // it.
  wall->transform().setPosition({2, 1, 0});
  nav.rebuild();
  EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Built);
  EXPECT_EQ(ee->logLines().back(),
            "navmesh: baked file 'level.nav' is stale: made from other geometry or settings; "
            "rebuilt");
  // The old wall reached only to x = 0.25, so this line would be free on the old mesh. The moved
  // wall covers x = 1.75 to 2.25 and blocks it.
  EXPECT_FALSE(nav.walkableLine({1, 0, 0}, {3, 0, 0})) << "the new wall stands at x = 2";
}

// The checksum is no defence, anyone can recompute it: a tile whose header or insides lie is
// refused before the library sees it, and the mesh is rebuilt with one log line.
std::string resummed(std::string bytes) {
  const std::uint64_t h =
      engine::NavMesh::fileChecksum(std::string_view(bytes).substr(0, bytes.size() - 8));
  std::memcpy(bytes.data() + bytes.size() - 8, &h, 8);
  return bytes;
}

template <class T>
std::string patched(std::string bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
  return resummed(std::move(bytes));
}

TEST_F(BakedNavTest, ATileThatLiesAboutItselfIsRefusedAndRebuilt) {
  engine::SceneNavigation& nav = ee->sceneNavigation();
  nav.rebuild();
  const std::string baked = nav.bake();
  // magic, version, geometry hash, "has a mesh", the mesh's parameters, the tile count, then
  // each tile's size and bytes: the first tile's header, vertices and polygons.
  const std::size_t tile = 8 + 4 + 8 + 4 + 28 + 4 + 4;
  ASSERT_GT(baked.size(), tile + 100);
  dtMeshHeader h;
  std::memcpy(&h, baked.data() + tile, sizeof h);
  ASSERT_EQ(h.magic, DT_NAVMESH_MAGIC);
  const std::size_t header = (sizeof(dtMeshHeader) + 3) & ~std::size_t{3};
  const std::size_t poly = tile + header + ((12 * static_cast<std::size_t>(h.vertCount) + 3) & ~3u);
  const auto field = [&](int dtMeshHeader::*m) {
    return tile + static_cast<std::size_t>(reinterpret_cast<const char*>(&(h.*m)) -
                                           reinterpret_cast<const char*>(&h));
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"more links", patched(baked, field(&dtMeshHeader::maxLinkCount), h.maxLinkCount * 8),
       "a tile's header counts do not match its size"},
      {"fewer links", patched(baked, field(&dtMeshHeader::maxLinkCount), 0),
       "a tile's header counts do not match its size"},
      {"negative", patched(baked, field(&dtMeshHeader::vertCount), -4),
       "a tile's header has a count out of range"},
      {"more polygons", patched(baked, field(&dtMeshHeader::polyCount), h.polyCount + 1),
       "a tile's header counts do not agree"},
      {"a corner far off", patched(baked, poly + offsetof(dtPoly, verts), std::uint16_t{60000}),
       "a polygon's corner is past the tile's vertices"},
      {"too many corners", patched(baked, poly + offsetof(dtPoly, vertCount), std::uint8_t{200}),
       "a polygon has too many or too few corners"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.bytes);
    const std::size_t lines = ee->logLines().size();
    nav.rebuild();
    EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Built);
    EXPECT_EQ(ee->logLines().size(), lines + 1);
    EXPECT_EQ(ee->logLines().back(),
              std::string("navmesh: baked file 'level.nav' is broken: ") + c.why + "; rebuilt");
    EXPECT_EQ(nav.findPath({-3, 0, 0}, {3, 0, 0}, corners), engine::PathStatus::Complete);
  }
}

// A file of the first version, summed a byte at a time, still reads; a version after this one
// does not.
TEST_F(NavTest, AFileOfTheFirstVersionStillReads) {
  const engine::TriangleSoup soup = engine::SceneNavigation::gather(e, ~0);
  engine::NavMesh built, read;
  std::string error;
  ASSERT_TRUE(built.build(soup, engine::NavMeshConfig{}, 1, error)) << error;
  const auto versioned = [saved = built.save()](std::uint32_t version) {
    std::string bytes = saved;
    std::memcpy(bytes.data() + 8, &version, sizeof version);
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over each byte
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
      h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    if (version != 1)
      h = engine::NavMesh::fileChecksum(std::string_view(bytes).substr(0, bytes.size() - 8));
    std::memcpy(bytes.data() + bytes.size() - 8, &h, sizeof h);
    return bytes;
  };
  ASSERT_TRUE(read.load(versioned(1), soup.hash(engine::NavMeshConfig{}), error)) << error;
  EXPECT_EQ(read.save(), built.save()) << "written again in the current version";
  EXPECT_FALSE(read.load(versioned(3), soup.hash(engine::NavMeshConfig{}), error));
  EXPECT_EQ(error, "broken: another format version");
}

// Every tile the builder makes passes the checks: a mesh of many tiles reads back whole.
TEST_F(NavTest, AMeshOfManyTilesReadsBack) {
  const engine::TriangleSoup soup = engine::SceneNavigation::gather(e, ~0);
  engine::NavMeshConfig config;
  config.tileSize = 16;
  engine::NavMesh built, read;
  std::string error;
  ASSERT_TRUE(built.build(soup, config, 1, error)) << error;
  ASSERT_TRUE(read.load(built.save(), soup.hash(config), error)) << error;
  EXPECT_EQ(read.tileCount(), built.tileCount());
  EXPECT_EQ(read.save(), built.save());
}

// The tiles of a saved mesh by their place, each with its header's top zeroed (a tile rebuilt
// alone is bounded by its own highest point rather than the level's) and its links.
using Tiles = std::map<std::pair<int, int>, std::string>;
Tiles tilesOf(const std::string& saved) {
  Tiles out;
  std::size_t at = 8 + 4 + 8 + 4 + sizeof(dtNavMeshParams);
  std::uint32_t count = 0;
  std::memcpy(&count, saved.data() + at, sizeof count);
  at += sizeof count;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t size = 0;
    std::memcpy(&size, saved.data() + at, sizeof size);
    at += sizeof size;
    std::string tile = saved.substr(at, static_cast<std::size_t>(size));
    at += static_cast<std::size_t>(size);
    dtMeshHeader h;
    std::memcpy(&h, tile.data(), sizeof h);
    h.bmax[1] = 0;
    std::memcpy(tile.data(), &h, sizeof h);
    // The links between polygons are made as tiles join the mesh, in the order they join: not
    // what a tile is made of.
    const auto align = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    const std::size_t polys =
        align(sizeof(dtMeshHeader)) + align(12 * static_cast<std::size_t>(h.vertCount));
    for (int p = 0; p < h.polyCount; ++p)
      std::memset(tile.data() + polys + static_cast<std::size_t>(p) * sizeof(dtPoly) +
                      offsetof(dtPoly, firstLink),
                  0, sizeof(dtPoly::firstLink));
    const std::size_t links = polys + align(sizeof(dtPoly) * static_cast<std::size_t>(h.polyCount));
    std::memset(tile.data() + links, 0, sizeof(dtLink) * static_cast<std::size_t>(h.maxLinkCount));
    out[{h.x, h.y}] = std::move(tile);
  }
  return out;
}

// The places where two meshes' tiles differ, "x,y" each: empty when they are alike.
std::string differences(const Tiles& a, const Tiles& b) {
  std::string out;
  for (const Tiles* m : {&a, &b})
    for (const auto& [at, tile] : *m) {
      const Tiles& other = m == &a ? b : a;
      const auto it = other.find(at);
      if ((it == other.end() || it->second != tile) &&
          (m == &a || !a.contains(at) || it == other.end()))
        out += std::to_string(at.first) + "," + std::to_string(at.second) + " ";
    }
  return out;
}

// A house revealed in a corner of a field of many tiles: a refresh builds only the tiles it
// reaches, one a frame, and ends with the mesh a full build makes; hiding it again gives back
// the mesh without it.
TEST(NavRefresh, OnlyTheTilesTheChangeReachesAreBuiltOverFramesAsAFullBuildMakesThem) {
  engine::Engine e;
  e.createObject("Nav").addComponent<engine::NavMeshSettings>().tileSize = 16;  // 3.2 m tiles
  box(e, "Field", {0, -0.5f, 0}, {60, 1, 60});
  box(e, "Rock", {-10, 0.5f, 4}, {2, 1, 2});
  engine::Object& house = e.createObject("House");
  house.setActive(false);
  const auto wall = [&](const char* name, Vec3 at, Vec3 size) {
    box(e, name, at, size).setParent(&house);
  };
  wall("Back", {20, 1, 24}, {8, 2, 0.5f});
  wall("West", {16, 1, 20}, {0.5f, 2, 8});
  wall("East", {24, 1, 20}, {0.5f, 2, 8});
  engine::SceneNavigation& nav = e.sceneNavigation();
  nav.rebuild();
  const std::string without = nav.bake();
  ASSERT_TRUE(nav.walkableLine({14, 0, 20}, {18, 0, 20}));

  const auto refresh = [&] {
    nav.refresh(house);
    int frames = 0;
    while (nav.refreshing() && frames < 1000) {
      e.step(1.0f / 60);
      ++frames;
    }
    return frames;
  };
  house.setActive(true);
  const int frames = refresh();
  EXPECT_GT(frames, 4) << "spread over frames";
  EXPECT_LT(frames, nav.mesh().tileCount() / 4) << "only the corner's tiles";
  EXPECT_FALSE(nav.walkableLine({14, 0, 20}, {18, 0, 20})) << "the west wall is in the way";
  const std::string refreshed = nav.bake();
  nav.rebuild();
  EXPECT_EQ(differences(tilesOf(refreshed), tilesOf(nav.bake())), "");
  const auto before = tilesOf(without), after = tilesOf(refreshed);
  int changed = 0;
  for (const auto& [at, tile] : after) {
    const auto it = before.find(at);
    changed += it == before.end() || it->second != tile;
  }
  EXPECT_GT(changed, 0);
  EXPECT_LE(changed, frames) << "no tile changed but those rebuilt";

  house.setActive(false);
  EXPECT_EQ(refresh(), frames);
  EXPECT_EQ(differences(tilesOf(nav.bake()), tilesOf(without)), "");
  EXPECT_TRUE(nav.walkableLine({14, 0, 20}, {18, 0, 20}));

  // Below the mesh's lowest point a tile has no room for it: all is built again at once.
  engine::Object& pit = e.createObject("Pit");
  box(e, "PitFloor", {-40, -10, 0}, {4, 1, 4}).setParent(&pit);
  ASSERT_FALSE(nav.nearestPoint({-40, -9.5f, 0}));
  nav.refresh(pit);
  EXPECT_FALSE(nav.refreshing());
  EXPECT_TRUE(nav.nearestPoint({-40, -9.5f, 0})) << "its floor is walkable at once";
}

// The checks above refuse nothing the builder makes from a real level: each shipped level loads
// its baked navmesh, and that, saved again, reads back whole.
TEST(ShippedNavMeshes, EveryLevelsBakeReadsBack) {
  const std::string content = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  engine::Engine e(engine::EngineSettings{.contentRoot = content});
  engine::installSceneList(e, content);
  int levels = 0;
  for (int i = 0; i < e.sceneCount(); ++i) {
    const std::string name = e.sceneName(i);
    if (!name.starts_with("level") || name.size() < 6 ||
        !std::isdigit(static_cast<unsigned char>(name[5])))
      continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(e.loadSceneNow(name)) << (e.logLines().empty() ? "" : e.logLines().back());
    // Its shipped bake passed the checks too.
    EXPECT_EQ(e.sceneNavigation().source(), engine::SceneNavigation::Source::Baked);
    const std::string baked = e.sceneNavigation().bake();
    std::uint64_t hash = 0;
    ASSERT_GT(baked.size(), 20u);
    std::memcpy(&hash, baked.data() + 12, sizeof hash);
    engine::NavMesh read;
    std::string error;
    EXPECT_TRUE(read.load(baked, hash, error)) << error;
    EXPECT_GT(read.tileCount(), 0);
    ++levels;
  }
  EXPECT_EQ(levels, 10);
}

// A level without NavMeshSettings.bakedFile loads with the file beside its scene file while that
// matches; a stale one is rebuilt with a line naming the command that bakes it again, and a
// rebuild in play (geometry the level reveals) never looks at it.
TEST(BakedBesideTest, TheFileBesideTheSceneIsUsedAtLoadOnlyWhileItMatches) {
  const fs::path dir = fs::temp_directory_path() / "navbake_beside";
  fs::create_directories(dir / "scenes");
  engine::Engine e(engine::EngineSettings{.contentRoot = dir.string()});
  float wallX = 0;
  e.addScene("arena", [&wallX](engine::Engine& en) {
    box(en, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    box(en, "Wall", {wallX, 1, 0}, {0.5f, 2, 12});
  });
  engine::SceneNavigation& nav = e.sceneNavigation();
  auto warnings = [&e] {
    return std::count_if(e.logLines().begin(), e.logLines().end(),
                         [](const std::string& l) { return l.starts_with("navmesh:"); });
  };
  ASSERT_TRUE(e.loadSceneNow("arena"));
  EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Built);
  EXPECT_EQ(warnings(), 0) << "a scene without a file simply builds";
  EXPECT_EQ(nav.besideFile(), (dir / "scenes" / "arena.navmesh").string());
  std::ofstream(nav.besideFile(), std::ios::binary) << nav.bake();

  ASSERT_TRUE(e.loadSceneNow("arena"));
  EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Baked);
  nav.rebuild();
  EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Built);
  EXPECT_EQ(warnings(), 0);

  wallX = 2;
  ASSERT_TRUE(e.loadSceneNow("arena"));
  EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Built);
  EXPECT_EQ(e.logLines().back(),
            "navmesh: baked file 'scenes/arena.navmesh' is stale: made from other geometry or "
            "settings; rebuilt (./scripts/bake_navmeshes.sh bakes it again)");
  EXPECT_FALSE(nav.walkableLine({1, 0, 0}, {3, 0, 0})) << "the mesh is the moved wall's";
  fs::remove_all(dir);
}

// A level loaded again (a retry) keeps the mesh it read from its file, but not once a refresh has
// changed the mesh, nor once the file has changed.
TEST(BakedBesideTest, ALevelLoadedAgainKeepsItsMeshOnlyWhileMeshAndFileAreAsRead) {
  const fs::path dir = fs::temp_directory_path() / "navbake_kept";
  fs::create_directories(dir / "scenes");
  engine::Engine e(engine::EngineSettings{.contentRoot = dir.string()});
  engine::Object* house = nullptr;  // hidden at load, so not found by name
  e.addScene("arena", [&house](engine::Engine& en) {
    box(en, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    house = &en.createObject("House");
    house->setActive(false);
    box(en, "Wall", {0, 1, 0}, {0.5f, 2, 12}).setParent(house);
  });
  engine::SceneNavigation& nav = e.sceneNavigation();
  ASSERT_TRUE(e.loadSceneNow("arena"));
  const std::string saved = nav.bake();
  std::ofstream(nav.besideFile(), std::ios::binary) << saved;
  ASSERT_TRUE(e.loadSceneNow("arena"));
  ASSERT_EQ(nav.source(), engine::SceneNavigation::Source::Baked);

  house->setActive(true);
  nav.refresh(*house);
  while (nav.refreshing()) e.step(1.0f / 60);
  ASSERT_FALSE(nav.walkableLine({-3, 0, 0}, {3, 0, 0}));
  ASSERT_TRUE(e.loadSceneNow("arena"));
  EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Baked);
  EXPECT_TRUE(nav.walkableLine({-3, 0, 0}, {3, 0, 0})) << "the file's mesh, not the refreshed one";
  EXPECT_EQ(nav.bake(), saved);

  std::string damaged = saved;
  damaged[damaged.size() / 2] ^= 0x40;
  std::ofstream(nav.besideFile(), std::ios::binary) << damaged;
  ASSERT_TRUE(e.loadSceneNow("arena"));
  EXPECT_EQ(nav.source(), engine::SceneNavigation::Source::Built) << "the changed file was read";
  EXPECT_EQ(e.logLines().back(),
            "navmesh: baked file 'scenes/arena.navmesh' is broken: checksum mismatch; rebuilt "
            "(./scripts/bake_navmeshes.sh bakes it again)");
  fs::remove_all(dir);
}

}  // namespace
