#include "platform/engine/scene_navigation.h"

#include "platform/engine/files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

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

// Seen from above, the part of the ground a gather keeps: x from and to, z from and to. What
// reaches into it is kept whole.
struct Area {
  float x0 = -1e30f, x1 = 1e30f, z0 = -1e30f, z1 = 1e30f;
  bool reaches(const Vec3 (&corners)[8]) const {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (const Vec3& v : corners) {
      lo[0] = std::min(lo[0], v.x);
      hi[0] = std::max(hi[0], v.x);
      lo[1] = std::min(lo[1], v.z);
      hi[1] = std::max(hi[1], v.z);
    }
    return hi[0] >= x0 && lo[0] <= x1 && hi[1] >= z0 && lo[1] <= z1;
  }
};

void addBox(TriangleSoup& soup, const Vec3 (&corners)[8]) {
  const int base = soup.vertexCount();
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

// The ground's own triangles, the same ones the physics world collides with: the cells that
// reach into `area`.
void addTerrain(TriangleSoup& soup, const Terrain& terrain, const Area& area) {
  const Heightfield& f = *terrain.field();
  const Transform& t = terrain.transform();
  const Vec3 origin = t.position();
  const Quat rot = t.rotation();
  int c0 = 0, c1 = f.columns - 1, r0 = 0, r1 = f.rows - 1;
  // Turned about y only (any ground is): the area's corners in the field's own frame bound the
  // samples it needs. A tilted field is taken whole.
  if (area.x0 > -1e29f && std::fabs(rot.x) < 1e-6f && std::fabs(rot.z) < 1e-6f) {
    const Quat back = rot.inverse();
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (float x : {area.x0, area.x1})
      for (float z : {area.z0, area.z1}) {
        const Vec3 local = back * (Vec3{x, origin.y, z} - origin) - terrain.center;
        lo[0] = std::min(lo[0], local.x);
        hi[0] = std::max(hi[0], local.x);
        lo[1] = std::min(lo[1], local.z);
        hi[1] = std::max(hi[1], local.z);
      }
    const auto index = [](float v, float half, float step, int count, bool up) {
      const float i = (v + half) / step;
      return std::clamp(static_cast<int>(up ? std::ceil(i) : std::floor(i)), 0, count - 1);
    };
    c0 = index(lo[0], f.width * 0.5f, f.spacingX(), f.columns, false);
    c1 = index(hi[0], f.width * 0.5f, f.spacingX(), f.columns, true);
    r0 = index(lo[1], f.depth * 0.5f, f.spacingZ(), f.rows, false);
    r1 = index(hi[1], f.depth * 0.5f, f.spacingZ(), f.rows, true);
    if (c0 >= c1 || r0 >= r1) return;
  }
  const int base = soup.vertexCount();
  const int columns = c1 - c0 + 1;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) soup.addVertex(origin + rot * (terrain.center + f.point(c, r)));
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c)
      for (int k = 0; k < 2; ++k) {
        int tri[3][2];
        f.cellTriangle(c, r, k, tri);
        for (const auto& v : tri) soup.tris.push_back(base + (v[1] - r0) * columns + (v[0] - c0));
      }
}

// Calls `fn(object, collider)` for each enabled static collider in the active tree of `o` on
// `layerMask`, in the order of the tree: what the navmesh is built from and fingerprinted by.
template <typename Fn>
void forEachWalkableCollider(const Object& o, int layerMask, Fn&& fn) {
  if (!o.activeInHierarchy()) return;
  if ((layerMask >> o.layer()) & 1) {
    for (const auto& comp : o.components()) {
      auto* c = dynamic_cast<const Collider*>(comp.get());
      if (c && c->enabled() && staticForGood(*c)) fn(o, *c);
    }
  }
  for (const Object* child : o.children()) forEachWalkableCollider(*child, layerMask, fn);
}

void gatherTree(const Object& root, int layerMask, const Area& area, TriangleSoup& soup,
                int& count) {
  forEachWalkableCollider(root, layerMask, [&](const Object& o, const Collider& c) {
    ++count;
    if (const auto* terrain = dynamic_cast<const Terrain*>(&c)) {
      addTerrain(soup, *terrain, area);
      return;
    }
    Vec3 corners[8];
    boxCorners(o.transform(), c.shape(), corners);
    if (area.reaches(corners)) addBox(soup, corners);
  });
}

// The box round the static colliders of `o` and below it on `layerMask`, active or not (what a
// refresh looks at may just have gone); false when there are none.
bool boundsOfTree(const Object& o, int layerMask, Vec3& lo, Vec3& hi) {
  bool any = false;
  if ((layerMask >> o.layer()) & 1) {
    for (const auto& comp : o.components()) {
      auto* c = dynamic_cast<const Collider*>(comp.get());
      if (!c || !staticForGood(*c)) continue;
      Vec3 corners[8];
      if (const auto* terrain = dynamic_cast<const Terrain*>(c)) {
        const Heightfield& f = *terrain->field();
        ShapeDesc box;
        box.halfExtents = {f.width * 0.5f, (f.highest() - f.lowest()) * 0.5f, f.depth * 0.5f};
        box.center = terrain->center + Vec3{0, (f.highest() + f.lowest()) * 0.5f, 0};
        boxCorners(o.transform(), box, corners);
      } else {
        boxCorners(o.transform(), c->shape(), corners);
      }
      for (const Vec3& v : corners) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
      }
      any = true;
    }
  }
  for (const Object* child : o.children()) any |= boundsOfTree(*child, layerMask, lo, hi);
  return any;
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

void fingerprintTree(const Object& root, int layerMask, Fingerprint& f, int& count) {
  forEachWalkableCollider(root, layerMask, [&](const Object& o, const Collider& c) {
    ++count;
    const Transform& t = o.transform();
    if (const auto* terrain = dynamic_cast<const Terrain*>(&c)) {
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
      return;
    }
    Vec3 corners[8];
    boxCorners(t, c.shape(), corners);
    f.word(2);
    for (const Vec3& v : corners) f.point(v);
  });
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
  engine.forEachRoot([&](Object& r) { gatherTree(r, layerMask, Area{}, soup, count); });
  if (colliders) *colliders = count;
  return soup;
}

void SceneNavigation::rebuild() {
  build(false);
}

void SceneNavigation::refresh(const Object& changed) {
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  if (!boundsOfTree(changed, mask_, lo, hi)) return;  // nothing there the mesh is made of
  kept_.reset();                                      // the mesh is no longer what the file holds
  if (!mesh_.tilesTouching(lo, hi, config_, pending_)) {
    build(false);
    return;
  }
  gatherPending();
}

void SceneNavigation::gatherPending() {
  Area area{1e30f, -1e30f, 1e30f, -1e30f};
  for (const NavTile& t : pending_) {
    float a[4];
    mesh_.tileArea(t, config_, a);
    area = {std::min(area.x0, a[0]), std::max(area.x1, a[1]), std::min(area.z0, a[2]),
            std::max(area.z1, a[3])};
  }
  pendingSoup_.verts.clear();
  pendingSoup_.tris.clear();
  int count = 0;
  engine_.forEachRoot([&](Object& r) { gatherTree(r, mask_, area, pendingSoup_, count); });
}

void SceneNavigation::frame() {
  for (int n = 0; n < kTilesPerFrame && !pending_.empty(); ++n) {
    const NavTile tile = pending_.front();
    pending_.erase(pending_.begin());
    std::string error;
    if (!mesh_.rebuildTile(pendingSoup_, config_, tile, error))
      engine_.logError("navmesh: scene '" + engine_.activeSceneName() + "': tile " +
                       std::to_string(tile.x) + ", " + std::to_string(tile.y) + ": " + error);
  }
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
  config_ = config;
  mask_ = mask;
  pending_.clear();
  std::optional<Kept> kept = std::exchange(kept_, std::nullopt);
  // The triangles are made only when the mesh is built: a baked file is checked against the
  // fingerprint of what they would be made from.
  const std::uint64_t fingerprint =
      SceneNavigation::fingerprint(engine_, mask, config, &colliders_);
  source_ = Source::None;
  auto tryBaked = [&](const std::string& name, const std::optional<std::string>& bytes,
                      std::string error, std::string_view fix) {
    if (bytes && mesh_.load(*bytes, fingerprint, error)) {
      source_ = Source::Baked;
      reserveRefresh();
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
      Kept now{file, fingerprint, std::filesystem::file_size(file, ec),
               std::filesystem::last_write_time(file, ec)};
      if (ec) now.file.clear();  // not a file we can tell unchanged: read it
      if (!now.file.empty() && kept == now) {
        source_ = Source::Baked;
        kept_ = std::move(now);
        return;
      }
      auto bytes = readBinary(file, error);
      if (tryBaked("scenes/" + engine_.activeSceneName() + ".navmesh", bytes, error,
                   " (./scripts/bake_navmeshes.sh bakes it again)")) {
        if (!now.file.empty()) kept_ = std::move(now);
        return;
      }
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
  reserveRefresh();
}

// A level that refreshes its mesh in play does it without allocating: the storage is set aside
// while the level loads.
void SceneNavigation::reserveRefresh() {
  if (!mesh_.ready()) return;
  mesh_.reserveTileRebuilds();
  pending_.reserve(256);
  pendingSoup_.verts.reserve(std::size_t{3} << 16);
  pendingSoup_.tris.reserve(std::size_t{3} << 17);
}

}  // namespace engine
