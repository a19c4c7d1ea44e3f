// Fights among static level geometry: 5,000 static colliders with 20, 100 and 500 characters
// shooting at each other, frames per second and heap allocations per steady frame; and the
// player fixture level. Allocations are counted at malloc itself, so the physics library's and
// the store's count as well as operator new's.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/character_kit/location_damage.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_behavior.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"

// ---- allocation counting at the C allocator ----

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
std::atomic<long> gMallocs{0};
}

extern "C" {
void* malloc(std::size_t n) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  *out = __libc_memalign(alignment, n);
  return *out ? 0 : 12;  // ENOMEM
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, n);
}
}

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
constexpr int kStaticColliders = 5000;
constexpr int kGrid = 71;      // 71 x 71 pillars, the rest walls along the edge
constexpr float kSpacing = 4;  // metres between pillars; characters stand in the lanes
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
  head.transform().localPosition = {0, 0.7f, 0};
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
    const float x = (p % 25) * 2 * kSpacing * 1.4f + kSpacing / 2;
    const float z = (p / 25) * 4 * kSpacing + kSpacing / 2;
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
  // Into the fight: every pair has seen each other, turned and started its bursts.
  for (int i = 0; i < 180; ++i) e.step(kFrame);
  int attacking = 0;
  for (Object* r : e.roots())
    if (auto* b = r->getComponent<kit::NPCBehavior>(); b && b->state == kit::NPCState::Attack)
      ++attacking;
  long frames = 0;
  const long before = gMallocs.load();
  for (auto _ : state) {
    e.step(kFrame);
    ++frames;
  }
  report(state, gMallocs.load() - before, frames);
  state.counters["attacking"] = attacking;
}
BENCHMARK(BM_FightAmongStaticColliders)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The player fixture level as the scenarios play it.
void BM_PlayerFixtureLevel(benchmark::State& state) {
  Engine e;
  e.trace().setKeeping(false);
  const std::string content = std::string(CAMPAIGN_SOURCE_DIR) + "/tests/scenarios/player/scenes";
  installSceneList(e, content);
  if (!e.loadSceneNow("playerlevel")) {
    state.SkipWithError("the player fixture level did not load");
    return;
  }
  for (int i = 0; i < 120; ++i) e.step(kFrame);
  long frames = 0;
  const long before = gMallocs.load();
  for (auto _ : state) {
    e.step(kFrame);
    ++frames;
  }
  report(state, gMallocs.load() - before, frames);
}
BENCHMARK(BM_PlayerFixtureLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
