// Navmesh cost for a level of 5,000 static colliders: the build on scene load (all threads and
// one), the memory the build peaks at and the mesh keeps (the navigation library's allocations,
// counted through its allocator hooks), and a path query across the level.
#include <DetourAlloc.h>
#include <RecastAlloc.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/nav_mesh_settings.h"
#include "platform/engine/scene_navigation.h"

namespace {

using namespace engine;

std::atomic<std::size_t> gLive{0}, gPeak{0};

// Each block carries its size in front, so that the free hook can count it back.
void* countedAlloc(std::size_t size) {
  auto* p = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (!p) return nullptr;
  *p = size;
  const std::size_t live = gLive.fetch_add(size) + size;
  std::size_t peak = gPeak.load();
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
  return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
void countedFree(void* ptr) {
  if (!ptr) return;
  auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(ptr) - sizeof(std::max_align_t));
  gLive.fetch_sub(*p);
  std::free(p);
}
void* recastAlloc(std::size_t size, rcAllocHint) {
  return countedAlloc(size);
}
void* detourAlloc(std::size_t size, dtAllocHint) {
  return countedAlloc(size);
}

constexpr int kColliders = 5000;
constexpr float kSide = 200;

// A 200 x 200 m floor with 4,999 walls, pillars and crates on it, placed from a fixed seed.
void buildLevel(Engine& e) {
  Object& floor = e.createObject("Floor");
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<BoxCollider>().size = {kSide, 1, kSide};
  std::mt19937 rng(5000);
  std::uniform_real_distribution<float> at(-kSide / 2 + 2, kSide / 2 - 2), turn(0, 180);
  std::uniform_int_distribution<int> kind(0, 2);
  for (int i = 1; i < kColliders; ++i) {
    Object& o = e.createObject("Block");
    const int k = kind(rng);
    const Vec3 size = k == 0 ? Vec3{4, 3, 0.3f} : k == 1 ? Vec3{0.6f, 3, 0.6f} : Vec3{1, 1, 1};
    o.transform().setPosition({at(rng), size.y / 2, at(rng)});
    o.transform().setRotation(Quat::euler(0, turn(rng), 0));
    o.addComponent<BoxCollider>().size = size;
  }
}

void BM_NavmeshBuild(benchmark::State& state) {
  rcAllocSetCustom(recastAlloc, countedFree);
  dtAllocSetCustom(detourAlloc, countedFree);
  Engine e;
  buildLevel(e);
  const TriangleSoup soup = SceneNavigation::gather(e, NavMeshSettings::kDefaultLayers);
  const int threads = static_cast<int>(state.range(0));
  NavMesh mesh;
  std::string error;
  std::size_t peak = 0;
  for (auto _ : state) {
    mesh.clear();
    gPeak = gLive.load();
    const std::size_t before = gLive.load();
    if (!mesh.build(soup, NavMeshConfig{}, threads, error)) state.SkipWithError(error.c_str());
    peak = gPeak.load() - before;
  }
  state.counters["colliders"] = kColliders;
  state.counters["tiles"] = mesh.tileCount();
  state.counters["polygons"] = mesh.polygonCount();
  state.counters["mesh_MB"] = static_cast<double>(gLive.load()) / 1e6;
  state.counters["peak_build_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["data_MB"] = static_cast<double>(mesh.dataBytes()) / 1e6;
  mesh.clear();
  rcAllocSetCustom(nullptr, nullptr);
  dtAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_NavmeshBuild)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Gathering the colliders into triangles, the part of a scene load before the build.
void BM_NavmeshGather(benchmark::State& state) {
  Engine e;
  buildLevel(e);
  for (auto _ : state)
    benchmark::DoNotOptimize(SceneNavigation::gather(e, NavMeshSettings::kDefaultLayers));
}
BENCHMARK(BM_NavmeshGather)->Unit(benchmark::kMillisecond);

// A path from one corner of the level to the other, round whatever stands between.
void BM_NavmeshPathAcross(benchmark::State& state) {
  Engine e;
  buildLevel(e);
  e.navigation().rebuild();
  std::vector<Vec3> corners;
  corners.reserve(256);
  const Vec3 from{-95, 0, -95}, to{95, 0, 95};
  for (auto _ : state) benchmark::DoNotOptimize(e.navigation().findPath(from, to, corners));
  state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_NavmeshPathAcross)->Unit(benchmark::kMicrosecond);

}  // namespace
