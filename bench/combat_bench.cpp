// Fights among static level geometry: 5,000 static colliders with 20, 100 and 500 characters
// shooting at each other, frames per second and heap allocations per steady frame; the player
// fixture level; the crowded layout at 400 and, looser, at 100, 200 and 400; and the player under
// an enemy's fire. Allocations are counted at malloc itself, so
// the physics library's and the store's count as well as operator new's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "platform/character_kit/location_damage.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_behavior.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "player/fps_player.h"
#include "support/malloc_counter.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
// Ten seconds of fighting before frames count: past the opening moves to cover and the chases
// that follow, so that every size measures the fight as it goes on rather than how it opens.
constexpr int kWarmUp = 600;
constexpr int kStaticColliders = 5000;
constexpr int kGrid = 71;  // pillars to a row; the edge walls would fill a field that fell short
constexpr float kSpacing = 12.5f;  // metres between pillars; characters stand in the lanes
// Pairs stand 50 m apart, beyond a character's sight (40 m) and hearing (30 m) of another
// pair, so each character's neighbourhood is the same however many fight, and the cost of a
// frame shows how it grows with the characters alone.
constexpr float kPairSpacing = 4 * kSpacing;
constexpr int kPairsPerRow = 16;  // 16 x 16 pairs fit in the field
constexpr int kCharacterLayer = 13;

Object& box(Engine& e, const char* name, Vec3 at, Vec3 size) {
  Object& o = e.createObject(name);
  o.setActive(false);  // bodies take their shape when switched on
  o.transform().setPosition(at);
  o.addComponent<BoxCollider>().size = size;
  o.setActive(true);
  return o;
}

// A character with a head zone, standing in a lane: friends face +z, enemies -z, 8 m apart.
void character(Engine& e, Vec3 at, int faction) {
  Object& o = e.createObject(faction == 1 ? "Friend" : "Enemy");
  o.setActive(false);
  o.setLayer(kCharacterLayer);
  o.transform().setPosition(at);
  o.transform().setRotation(Quat::euler(0, faction == 1 ? 0.0f : 180.0f, 0));
  o.addComponent<CharacterBody>();
  auto& ai = o.addComponent<kit::NPCAI>();
  ai.factionNum = faction;
  ai.followOnUse = false;
  ai.hitPoints = 1e9f;  // they fight on for the whole run
  Object& head = e.createObject("Head", &o);
  head.setLayer(kCharacterLayer);
  head.transform().setLocalPosition({0, 0.7f, 0});
  head.addComponent<SphereCollider>().radius = 0.2f;
  head.addComponent<kit::LocationDamage>().damageMultiplier = 2.5f;
  o.setActive(true);
}

void buildArena(Engine& e, int characters) {
  e.trace().setKeeping(false);
  e.createObject("NPC Manager").addComponent<kit::NPCRegistry>();
  const float side = kGrid * kSpacing;
  box(e, "Floor", {side / 2, -0.5f, side / 2}, {side + 20, 1, side + 20});
  int made = 1;
  for (int i = 0; i < kGrid && made < kStaticColliders; ++i)
    for (int j = 0; j < kGrid && made < kStaticColliders; ++j, ++made)
      box(e, "Pillar", {i * kSpacing, 1.5f, j * kSpacing}, {1, 3, 1});
  for (float x = 0; made < kStaticColliders; x += 2, ++made)
    box(e, "Edge", {x, 1, -8}, {1.5f, 2, 0.5f});
  // Pairs spread over the lanes, far enough apart that each pair fights on its own.
  for (int p = 0; p < characters / 2; ++p) {
    const float x = static_cast<float>(p % kPairsPerRow) * kPairSpacing + kSpacing / 2;
    const float z = static_cast<float>(p / kPairsPerRow) * kPairSpacing + kSpacing / 2;
    character(e, {x, 0.9f, z}, 1);
    character(e, {x, 0.9f, z + 8}, 2);
  }
}

void report(benchmark::State& state, long mallocs, long frames) {
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["mallocs_per_frame"] =
      static_cast<double>(mallocs) / static_cast<double>(frames > 0 ? frames : 1);
}

void BM_FightAmongStaticColliders(benchmark::State& state) {
  Engine e;
  const int characters = static_cast<int>(state.range(0));
  buildArena(e, characters);
  // Into the fight: every pair has seen each other, turned, taken cover or closed in.
  for (int i = 0; i < kWarmUp; ++i) e.step(kFrame);
  int attacking = 0;
  for (Object* r : e.roots())
    if (auto* b = r->getComponent<kit::NPCBehavior>(); b && b->state == kit::NPCState::Attack)
      ++attacking;
  long frames = 0;
  const long before = bench_malloc::begin();
  for (auto _ : state) {
    e.step(kFrame);
    ++frames;
  }
  report(state, bench_malloc::end() - before, frames);
  state.counters["attacking"] = attacking;
}
BENCHMARK(BM_FightAmongStaticColliders)
    ->Arg(0)
    ->Arg(20)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond);

// The crowded layout: two sides of `characters / 2` in blocks of rows `spacing` apart (and as
// far apart along a row), their front rows 8 m apart across a line of crates, every character
// in sight of many of the other side, hearing every shot, taking cover and moving as a real
// melee does.
void buildCrowd(Engine& e, int characters, float spacing) {
  e.trace().setKeeping(false);
  e.createObject("NPC Manager").addComponent<kit::NPCRegistry>();
  box(e, "Floor", {0, -0.5f, 0}, {200, 1, 200});
  for (float x = -40; x <= 40; x += 4) box(e, "Crate", {x, 0.5f, 0}, {1, 1, 1});
  const int perSide = characters / 2;
  constexpr int kAcross = 25;
  for (int i = 0; i < perSide; ++i) {
    const float x = (static_cast<float>(i % kAcross) - kAcross / 2.0f) * spacing;
    const float row = static_cast<float>(i / kAcross) * spacing;
    character(e, {x, 0.9f, -4 - row}, 1);
    character(e, {x, 0.9f, 4 + row}, 2);
  }
}

void crowdedFight(benchmark::State& state, float spacing) {
  Engine e;
  buildCrowd(e, static_cast<int>(state.range(0)), spacing);
  // Shelter spots fill up and the first cover moves are made in the warm-up; what follows is
  // the fight as it goes on.
  for (int i = 0; i < kWarmUp; ++i) e.step(kFrame);
  long frames = 0;
  const long before = bench_malloc::begin();
  for (auto _ : state) {
    e.step(kFrame);
    ++frames;
  }
  report(state, bench_malloc::end() - before, frames);
  int counts[11] = {};
  for (Object* r : e.roots())
    if (auto* b = r->getComponent<kit::NPCBehavior>())
      ++counts[std::min(10, static_cast<int>(b->state))];
  state.counters["attacking"] = counts[static_cast<int>(kit::NPCState::Attack)];
  state.counters["in_cover"] = counts[static_cast<int>(kit::NPCState::Cover)];
  state.counters["chasing"] = counts[static_cast<int>(kit::NPCState::Chase)];
}

void BM_CrowdedFight(benchmark::State& state) {
  crowdedFight(state, 1.5f);
}
BENCHMARK(BM_CrowdedFight)->Arg(400)->Unit(benchmark::kMicrosecond);

// How the crowd's cost grows with its size, the blocks a little looser (2 m).
void BM_FightCrowded(benchmark::State& state) {
  crowdedFight(state, 2.0f);
}
BENCHMARK(BM_FightCrowded)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

// Steps a loaded fixture level past its start, then counts steady frames.
void steadyFrames(benchmark::State& state, Engine& e) {
  for (int i = 0; i < 300; ++i) e.step(kFrame);
  long frames = 0;
  const long before = bench_malloc::begin();
  for (auto _ : state) {
    e.step(kFrame);
    ++frames;
  }
  report(state, bench_malloc::end() - before, frames);
}

bool loadFixture(benchmark::State& state, Engine& e, const char* folder, const char* scene) {
  e.trace().setKeeping(false);
  installSceneList(e, std::string(CAMPAIGN_SOURCE_DIR) + "/tests/scenarios/" + folder + "/scenes");
  if (e.loadSceneNow(scene)) return true;
  state.SkipWithError("the fixture level did not load");
  return false;
}

// The player fixture level as the scenarios play it.
void BM_PlayerFixtureLevel(benchmark::State& state) {
  Engine e;
  if (loadFixture(state, e, "player", "playerlevel")) steadyFrames(state, e);
}
BENCHMARK(BM_PlayerFixtureLevel)->Unit(benchmark::kMicrosecond);

// The player under fire: an enemy 10 m away shoots them for the whole run, so shots, hits,
// pain, kick and the health readout all happen in the counted frames.
void BM_PlayerUnderFire(benchmark::State& state) {
  Engine e;
  if (!loadFixture(state, e, "combat", "open")) return;
  auto* player = e.findComponent<game::FPSPlayer>();
  if (!player) {
    state.SkipWithError("the combat fixture level has no player");
    return;
  }
  player->maximumHitPoints = player->hitPoints = 1e6f;  // still exact to a fraction of a point
  const float full = player->hitPoints;
  steadyFrames(state, e);
  state.counters["damage_taken"] = full - player->hitPoints;
}
BENCHMARK(BM_PlayerUnderFire)->Unit(benchmark::kMicrosecond);

}  // namespace
