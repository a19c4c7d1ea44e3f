#include "platform/engine/scene_navigation.h"

#include "platform/engine/files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/nav_mesh_settings.h"
#include "platform/engine/terrain.h"

namespace engine {
namespace {

// Whether the collider stands still for good: its own object and every ancestor without a
// Rigidbody or a character body (a hit zone rides on its character, a door on its body).
bool staticForGood(const Collider& c) {
  if (c.isTrigger || dynamic_cast<const CharacterBody*>(&c)) return false;
  for (const Object* o = &c.object(); o; o = o->parent())
    if (o->getComponent<Rigidbody>() || o->getComponent<CharacterBody>()) return false;
  return true;
}

// A box standing for the shape (spheres and capsules by their bounding box: they are props,
// and a character keeps its radius from them anyway).
// Corner i has bit 0 for x, bit 1 for y, bit 2 for z.
void boxCorners(const Transform& t, const ShapeDesc& s, Vec3 (&out)[8]) {
  Vec3 half = s.halfExtents;
  if (s.kind == ShapeKind::Sphere) half = {s.radius, s.radius, s.radius};
  if (s.kind == ShapeKind::Capsule)
    half = {s.radius, std::max(s.radius, s.height * 0.5f), s.radius};
  const Vec3 origin = t.position();
  const Quat rot = t.rotation();
  for (int i = 0; i < 8; ++i) {
    const Vec3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                     (i & 4) ? half.z : -half.z};
    out[i] = origin + rot * (s.center + local);
  }
}

void addBox(TriangleSoup& soup, const Transform& t, const ShapeDesc& s) {
  const int base = soup.vertexCount();
  Vec3 corners[8];
  boxCorners(t, s, corners);
  for (const Vec3& v : corners) soup.addVertex(v);
  // Faces by their corner numbers (bit 0 x, bit 1 y, bit 2 z), each turned so that its normal
  // points out of the box: the library takes faces whose normal points up as floors.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  auto vert = [&](int k) {
    const float* v = &soup.verts[static_cast<std::size_t>(base + k) * 3];
    return Vec3{v[0], v[1], v[2]};
  };
  Vec3 centre;
  for (int k = 0; k < 8; ++k) centre += vert(k) * 0.125f;
  for (const auto& f : kFaces) {
    for (int tri = 0; tri < 2; ++tri) {
      int a = f[0], b = f[1 + tri], c = f[2 + tri];
      const Vec3 n = (vert(b) - vert(a)).cross(vert(c) - vert(a));
      const Vec3 mid = (vert(a) + vert(b) + vert(c)) * (1.0f / 3.0f);
      if (n.dot(mid - centre) < 0) std::swap(b, c);
      soup.tris.insert(soup.tris.end(), {base + a, base + b, base + c});
    }
  }
}

// The ground's own triangles, the same ones the physics world collides with.
void addTerrain(TriangleSoup& soup, const Terrain& terrain) {
  const Heightfield& f = *terrain.field();
  const Transform& t = terrain.transform();
  const Vec3 origin = t.position();
  const Quat rot = t.rotation();
  const int base = soup.vertexCount();
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.columns; ++c)
      soup.addVertex(origin + rot * (terrain.center + f.point(c, r)));
  for (int r = 0; r + 1 < f.rows; ++r)
    for (int c = 0; c + 1 < f.columns; ++c)
      for (int k = 0; k < 2; ++k) {
        int tri[3][2];
        f.cellTriangle(c, r, k, tri);
        for (const auto& v : tri) soup.tris.push_back(base + v[1] * f.columns + v[0]);
      }
}

void gatherTree(const Object& o, int layerMask, TriangleSoup& soup, int& count) {
  if (!o.activeInHierarchy()) return;
  if ((layerMask >> o.layer()) & 1) {
    for (const auto& comp : o.components()) {
      auto* c = dynamic_cast<const Collider*>(comp.get());
      if (!c || !c->enabled() || !staticForGood(*c)) continue;
      if (const auto* terrain = dynamic_cast<const Terrain*>(c))
        addTerrain(soup, *terrain);
      else
        addBox(soup, o.transform(), c->shape());
      ++count;
    }
  }
  for (const Object* child : o.children()) gatherTree(*child, layerMask, soup, count);
}

// What the navmesh is made from, fingerprinted without making its triangles: boxes by their
// corners, a terrain by its samples and its place (its triangles follow from those), all to the
// millimetre, and the settings. A terrain of a few hundred thousand triangles was most of a
// level's load when it was triangulated only to be checked against the baked file.
class Fingerprint {
 public:
  void word(std::uint64_t w) {
    h_ = (h_ ^ w) * 1099511628211ull;
    h_ ^= h_ >> 29;
  }
  void mm(float v) { word(static_cast<std::uint64_t>(std::lround(v * 1000.0f))); }
  void point(const Vec3& v) {
    mm(v.x);
    mm(v.y);
    mm(v.z);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

void fingerprintTree(const Object& o, int layerMask, Fingerprint& f, int& count) {
  if (!o.activeInHierarchy()) return;
  if ((layerMask >> o.layer()) & 1) {
    for (const auto& comp : o.components()) {
      auto* c = dynamic_cast<const Collider*>(comp.get());
      if (!c || !c->enabled() || !staticForGood(*c)) continue;
      ++count;
      const Transform& t = o.transform();
      if (const auto* terrain = dynamic_cast<const Terrain*>(c)) {
        const Heightfield& field = *terrain->field();
        f.word(1);
        f.word(static_cast<std::uint64_t>(field.columns));
        f.word(static_cast<std::uint64_t>(field.rows));
        f.mm(field.width);
        f.mm(field.depth);
        for (float h : field.heights) f.mm(h);
        f.point(t.position());
        f.point(terrain->center);
        const Quat q = t.rotation();
        f.point({q.x, q.y, q.z});
        f.mm(q.w);
        continue;
      }
      Vec3 corners[8];
      boxCorners(t, c->shape(), corners);
      f.word(2);
      for (const Vec3& v : corners) f.point(v);
    }
  }
  for (const Object* child : o.children()) fingerprintTree(*child, layerMask, f, count);
}

// Nothing, with `error` saying why, for a file that is missing or not a regular file of bounded
// size (a FIFO there would hang the load).
std::optional<std::string> readBinary(const std::string& file, std::string& error) {
  FileRead in = readWholeFile(file);
  if (!in) {
    error = in.status == ReadStatus::Missing ? "missing" : in.error;
    return std::nullopt;
  }
  return std::move(in.bytes);
}

NavMeshConfig configOf(const NavMeshSettings* s) {
  NavMeshConfig c;
  if (!s) return c;
  c.agentRadius = s->agentRadius;
  c.agentHeight = s->agentHeight;
  c.agentClimb = s->agentClimb;
  c.maxSlope = s->maxSlope;
  c.cellSize = s->cellSize;
  c.cellHeight = s->cellHeight;
  c.tileSize = s->tileSize;
  return c;
}

}  // namespace

std::uint64_t SceneNavigation::fingerprint(Engine& engine, int layerMask,
                                           const NavMeshConfig& config, int* colliders) {
  Fingerprint f;
  for (float v : {config.cellSize, config.cellHeight, config.agentRadius, config.agentHeight,
                  config.agentClimb, config.maxSlope})
    f.mm(v);
  f.word(static_cast<std::uint64_t>(config.tileSize));
  int count = 0;
  engine.forEachRoot([&](Object& r) { fingerprintTree(r, layerMask, f, count); });
  f.word(static_cast<std::uint64_t>(count));
  if (colliders) *colliders = count;
  return f.value();
}

TriangleSoup SceneNavigation::gather(Engine& engine, int layerMask, int* colliders) {
  TriangleSoup soup;
  int count = 0;
  for (const Object* r : engine.roots()) gatherTree(*r, layerMask, soup, count);
  if (colliders) *colliders = count;
  return soup;
}

void SceneNavigation::rebuild() {
  build(false);
}

void SceneNavigation::sceneLoaded() {
  build(true);
}

std::string SceneNavigation::besideFile() const {
  return (std::filesystem::path(engine_.settings().contentRoot) / "scenes" /
          (engine_.activeSceneName() + ".navmesh"))
      .string();
}

void SceneNavigation::build(bool atLoad) {
  const NavMeshSettings* settings = engine_.findComponent<NavMeshSettings>();
  const NavMeshConfig config = configOf(settings);
  const int mask = settings ? settings->layerMask : NavMeshSettings::kDefaultLayers;
  // The triangles are made only when the mesh is built: a baked file is checked against the
  // fingerprint of what they would be made from.
  const std::uint64_t fingerprint =
      SceneNavigation::fingerprint(engine_, mask, config, &colliders_);
  source_ = Source::None;
  auto tryBaked = [&](const std::string& name, const std::optional<std::string>& bytes,
                      std::string error, std::string_view fix) {
    if (bytes && mesh_.load(*bytes, fingerprint, error)) {
      source_ = Source::Baked;
      return true;
    }
    engine_.logWarning("navmesh: baked file '" + name + "' is " + error + "; rebuilt" +
                       std::string(fix));
    return false;
  };
  if (settings && !settings->bakedFile.empty()) {
    std::string error = "missing";
    auto bytes = engine_.loadText(settings->bakedFile, &error);
    if (tryBaked(settings->bakedFile, bytes, error, "")) return;
  } else if (atLoad && !engine_.activeSceneName().empty()) {
    // Only a level that ships one has one; a scene without a file simply builds.
    const std::string file = besideFile();
    std::error_code ec;
    std::string error;
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
      auto bytes = readBinary(file, error);
      if (tryBaked("scenes/" + engine_.activeSceneName() + ".navmesh", bytes, error,
                   " (./scripts/bake_navmeshes.sh bakes it again)"))
        return;
    }
  }
  const TriangleSoup soup = gather(engine_, mask, &colliders_);
  std::string error;
  const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  if (!mesh_.build(soup, config, threads, error, fingerprint)) {
    engine_.logError("navmesh: scene '" + engine_.activeSceneName() + "': " + error);
    return;
  }
  source_ = Source::Built;
}

}  // namespace engine
