/*
 * Bakes how much sun, sky and lamp light reaches each cell of a grid laid over a level. bakeLight
 * turns the scene's opaque items and terrains into triangles in a RayCaster, sizes the grid from
 * their bounds, then lets threads cast rays from each cell. The caster works in order: add every
 * triangle, build once, then closest and transmit, which both go through walk and only read, so
 * the threads share it without a lock. Cells found inside solid things then borrow light from
 * their neighbours, and the results are packed into bytes.
 */
#include "light_baker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <optional>
#include <thread>

#include "hash_unit.h"
#include "model_file.h"
#include "terrain_mesh.h"

namespace desktop {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kLeavesPass = 0.5f;  // the share of light a layer of leaves lets through
// Things smaller than this across are the level's detail (walls, houses, props); larger ones are
// its ground, which the grid covers only as far as the detail's shadows fall.
constexpr float kGroundSize = 60;
constexpr float kShadowMargin = 8;  // metres around the detail
// A caster farther than this towards the sun shades nothing.
constexpr float kSunReach = 400;
constexpr int kSkySectors = 8;  // the sky's rays go round in this many sectors

// Starts inside out, so the first point added sets both corners, and adding an empty box changes
// nothing.
struct Box {
  glm::vec3 lo{1e30f}, hi{-1e30f};
  void add(glm::vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  void add(const Box& b) {
    lo = glm::min(lo, b.lo);
    hi = glm::max(hi, b.hi);
  }
  bool empty() const { return lo.x > hi.x; }
};

// Adds `mesh` moved by `m` to the caster; its bounds.
Box addMesh(RayCaster& caster, const MeshData& mesh, const glm::mat4& m, RayCaster::Kind kind) {
  // Stays empty when the mesh has no whole triangle, which bakeLight checks before using the
  // bounds.
  Box box;
  // The inverse transpose keeps normals upright under uneven scaling. Their length is left alone,
  // as RayCaster::add reads only the side they point to.
  const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(m)));
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    glm::vec3 p[3], n{0};
    for (int k = 0; k < 3; ++k) {
      const MeshVertex& v = mesh.vertices[mesh.indices[i + static_cast<std::size_t>(k)]];
      p[k] = glm::vec3(m * glm::vec4(v.position, 1));
      n += normals * v.normal;
      box.add(p[k]);
    }
    caster.add(p[0], p[1], p[2], n, kind);
  }
  return box;
}

// Squaring stands in for the gamma curve: a colour of 0.5 gives 0.25 of the light.
glm::vec3 linear(glm::vec3 c) {
  return c * c;
}

}  // namespace

// Stores a triangle as a corner and two edges, the form walk's intersection test needs. Triangles
// added after build belong to no node, so rays miss them until the next build.
void RayCaster::add(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, Kind kind) {
  const glm::vec3 e1 = b - a, e2 = c - a;
  glm::vec3 face = glm::cross(e1, e2);
  const float area = glm::length(face);
  // Written as a negation so that a NaN area is dropped too.
  if (!(area > 1e-9f)) return;  // degenerate: hides nothing
  face /= area;
  // The winding's normal, turned to agree with the normals the mesh gives.
  if (glm::dot(face, outward) < 0) face = -face;
  tris_.push_back({a, e1, e2, face, kind});
}

// Builds the tree of boxes over the triangles. Without it nodes_ is empty and every ray goes
// through unhindered.
void RayCaster::build() {
  nodes_.clear();
  if (tris_.empty()) return;
  nodes_.reserve(2 * tris_.size() / 3 + 1);
  nodes_.push_back({});
  split(0, 0, static_cast<std::uint32_t>(tris_.size()), 0);
}

// Bounds the triangles from first to first + count, then halves them by count at the median centre
// along the widest axis. Nodes are reached by index throughout, since the push_back calls may move
// the array and would leave a reference dangling.
void RayCaster::split(std::uint32_t index, std::uint32_t first, std::uint32_t count, int depth) {
  Box box, centres;
  for (std::uint32_t i = first; i < first + count; ++i) {
    const Tri& t = tris_[i];
    box.add(t.a);
    box.add(t.a + t.e1);
    box.add(t.a + t.e2);
    centres.add(t.a + (t.e1 + t.e2) / 3.0f);
  }
  nodes_[index].lo = box.lo;
  nodes_[index].hi = box.hi;
  // A leaf has a count above 0 and first names a triangle; an inner node has count 0 and first
  // names its left child. The depth limit also bounds the stack in walk.
  if (count <= 4 || depth > 48) {
    nodes_[index].first = first;
    nodes_[index].count = count;
    return;
  }
  const glm::vec3 extent = centres.hi - centres.lo;
  const int axis =
      extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  const std::uint32_t half = count / 2;
  const auto begin = tris_.begin() + first;
  // Only the two sides of the median matter, so a full sort is not needed. This reorders tris_
  // itself, which lets a leaf name its triangles by a range. Splitting by count makes progress
  // even when all the centres coincide.
  std::nth_element(begin, begin + half, begin + count, [axis](const Tri& a, const Tri& b) {
    return (a.a + (a.e1 + a.e2) / 3.0f)[axis] < (b.a + (b.e1 + b.e2) / 3.0f)[axis];
  });
  // The two children side by side: a node names only the first.
  const auto left = static_cast<std::uint32_t>(nodes_.size());
  nodes_.push_back({});
  nodes_.push_back({});
  nodes_[index].first = left;
  nodes_[index].count = 0;
  split(left, first, half, depth + 1);
  split(left + 1, first + half, count - half, depth + 1);
}

// Calls visit for each triangle the ray meets before reach, in no order of distance, until visit
// returns true. reach is a reference so that a visitor can shorten it during the walk, and boxes
// and triangles beyond it are then skipped.
template <typename Visit>
void RayCaster::walk(glm::vec3 from, glm::vec3 dir, float& reach, Visit&& visit) const {
  if (nodes_.empty()) return;
  const glm::vec3 inv = 1.0f / dir;
  // Each inner node popped pushes two, so the stack grows by at most one a level. With no inner
  // node deeper than 48 it holds 50 at most.
  std::uint32_t stack[128];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& n = nodes_[stack[--top]];
    const glm::vec3 t1 = (n.lo - from) * inv, t2 = (n.hi - from) * inv;
    const glm::vec3 tmin = glm::min(t1, t2), tmax = glm::max(t1, t2);
    // The ray's stretch inside the box, clipped to 0 and reach: the box is missed when it would
    // leave before it enters.
    const float enter = std::max({tmin.x, tmin.y, tmin.z, 0.0f});
    const float leave = std::min({tmax.x, tmax.y, tmax.z, reach});
    if (!(enter <= leave)) continue;
    if (n.count == 0) {
      stack[top++] = n.first;
      stack[top++] = n.first + 1;
      continue;
    }
    for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
      const Tri& tri = tris_[i];
      // The Möller-Trumbore test: u and v place the hit along the two edges, t along the ray. Both
      // faces count, as det may have either sign.
      const glm::vec3 p = glm::cross(dir, tri.e2);
      const float det = glm::dot(tri.e1, p);
      if (std::abs(det) < 1e-12f) continue;
      const float invDet = 1.0f / det;
      const glm::vec3 s = from - tri.a;
      const float u = glm::dot(s, p) * invDet;
      if (u < 0 || u > 1) continue;
      const glm::vec3 q = glm::cross(s, tri.e1);
      const float v = glm::dot(dir, q) * invDet;
      if (v < 0 || u + v > 1) continue;
      const float t = glm::dot(tri.e2, q) * invDet;
      // The small lower bound keeps a ray that starts on a surface from hitting that surface.
      if (t <= 1e-4f || t >= reach) continue;
      if (visit(tri, t)) return;
    }
  }
}

RayCaster::Hit RayCaster::closest(glm::vec3 from, glm::vec3 dir, float reach) const {
  Hit best;
  walk(from, dir, reach, [&](const Tri& tri, float t) {
    // The lambda shortens the same reach that walk reads, so each later hit is nearer and the last
    // one kept is the closest. A hit is on the back when the ray runs along the outward normal,
    // that is, out of the thing.
    best = {true, t, glm::dot(dir, tri.outward) > 0, tri.kind};
    reach = t;
    return false;
  });
  return best;
}

// The share of light that gets through: none past a solid, half past each leaf triangle. Five give
// 0.031; a sixth gives 0.016, under the cutoff, so the walk ends and the result is 0. The order of
// hits does not matter to a product.
float RayCaster::transmit(glm::vec3 from, glm::vec3 dir, float reach) const {
  float share = 1;
  walk(from, dir, reach, [&](const Tri& tri, float) {
    share = tri.kind == Kind::Solid ? 0.0f : share * kLeavesPass;
    return share < 0.02f;
  });
  return share < 0.02f ? 0.0f : share;
}

// Items that fail to load are noted in the report and do not stop the bake. A scene with no
// casters returns only the fingerprint, with no grid.
BakedLight bakeLight(const LightScene& scene, const std::filesystem::path& content,
                     const BakeSettings& settings, BakeReport& report) {
  RayCaster caster;
  std::map<std::string, std::optional<MeshData>> models;
  std::map<Shape, MeshData> shapes;
  Box all, detail;
  float lowestTop = 1e30f;
  for (const DrawItem& item : scene.items) {
    const Material& m = item.material;
    // See-through, unlit and glowing things cast no shadow and do not widen the grid.
    if (m.color.a < 0.999f || m.unlit || m.emission != glm::vec3(0)) continue;
    const MeshData* mesh = nullptr;
    if (!item.model.empty()) {
      auto it = models.find(item.model);
      if (it == models.end()) {
        std::string error;
        // A failed load is cached as an empty optional, so a model used by many items is tried and
        // reported once.
        it = models
                 .emplace(item.model, loadModel(content / "resources" / item.model, content, error))
                 .first;
        if (!it->second) report.problems.push_back(item.model + ": " + error);
      }
      if (it->second) mesh = &*it->second;
    }
    if (!mesh) {
      // A model that failed to load still casts a shadow, as a box under the item's transform.
      const Shape s = item.model.empty() ? item.shape : Shape::Box;
      auto it = shapes.find(s);
      if (it == shapes.end()) it = shapes.emplace(s, makeShape(s)).first;
      mesh = &it->second;
    }
    const bool leaves = m.texture.find("foliage") != std::string::npos;
    const Box b = addMesh(caster, *mesh, item.transform,
                          leaves ? RayCaster::Kind::Leaves : RayCaster::Kind::Solid);
    if (b.empty()) continue;
    all.add(b);
    // Items give their top and terrains, below, their lowest point, so a thick floor slab does not
    // pull the grid down through its whole depth.
    lowestTop = std::min(lowestTop, b.hi.y);
    // Only the footprint is measured, so a tall, narrow tower still counts as detail.
    if (b.hi.x - b.lo.x < kGroundSize && b.hi.z - b.lo.z < kGroundSize) detail.add(b);
  }
  for (const TerrainItem& t : scene.terrains) {
    // The ground the physics world stands on, not the view's coarser chunks or their skirts.
    const TerrainMesh tm = makeTerrainMesh(t);
    const std::size_t samples = t.field->heights.size();
    MeshData mesh;
    mesh.vertices.reserve(samples);
    // Takes one vertex per height sample from the front of the terrain mesh. The indices from
    // finestGround must count the vertices in that same order.
    for (std::size_t i = 0; i < samples; ++i)
      mesh.vertices.push_back({tm.vertices[i].position, tm.vertices[i].normal, {}});
    mesh.indices = finestGround(*t.field);
    const Box b = addMesh(caster, mesh, t.transform, RayCaster::Kind::Solid);
    if (b.empty()) continue;
    all.add(b);
    lowestTop = std::min(lowestTop, b.lo.y);
  }
  report.triangles = caster.triangles();
  // Must come after the last add and before the threads start.
  caster.build();

  BakedLight light;
  light.fingerprint = lightFingerprint(scene);
  if (all.empty()) return light;
  // The grid: over the detail and the ground its shadows fall on, from just below the lowest
  // ground to just above the tallest thing.
  Box region = all;
  // With detail from x 10 to 50 on ground from -200 to 200, the grid runs from 2 to 58. The margin
  // never takes it past the scene's own bounds.
  if (!detail.empty()) {
    region.lo.x = std::max(all.lo.x, detail.lo.x - kShadowMargin);
    region.lo.z = std::max(all.lo.z, detail.lo.z - kShadowMargin);
    region.hi.x = std::min(all.hi.x, detail.hi.x + kShadowMargin);
    region.hi.z = std::min(all.hi.z, detail.hi.z + kShadowMargin);
    region.hi.y = std::max(detail.hi.y, lowestTop) + 1;
  } else {
    region.hi.y += 1;
  }
  region.lo.y = std::max(all.lo.y, lowestTop - 1);
  // Each side is at least one finest cell, so a flat scene still has a volume to divide.
  const glm::vec3 extent = glm::max(region.hi - region.lo, glm::vec3(settings.finestCell));
  // The cell that spreads about mostCells over the volume: 80 by 10 by 80 metres with 64000 cells
  // gives 1 metre.
  float cell =
      std::max(settings.finestCell,
               std::cbrt(extent.x * extent.y * extent.z /
                         static_cast<float>(std::max<std::size_t>(settings.mostCells, 1))));
  // No more cells along an axis than a 3D texture is sure to hold.
  cell = std::max(cell, glm::max(extent.x, glm::max(extent.y, extent.z)) /
                            static_cast<float>(kMostCellsAlongAxis));
  // Rounds up, never down, so the limits above still hold: 0.53 becomes 0.625.
  cell = std::ceil(cell * 8) / 8;  // to the eighth of a metre, so the grid reads plainly
  light.cell = cell;
  light.origin = region.lo;
  light.size = glm::max(glm::ivec3(glm::ceil(extent / cell)), glm::ivec3(1));
  const std::size_t cells = light.cells();

  const bool sunUp = scene.lights.sun != glm::vec3(0);
  const glm::vec3 toSun = glm::normalize(scene.lights.toSun);
  const std::vector<LightSource>& lamps = scene.lights.lights;
  // Without a sun the sun values stay at 1, as the loop below skips them.
  std::vector<float> sun(cells, 1), sky(cells, 1);
  std::vector<glm::vec3> lamp(lamps.empty() ? 0 : cells, glm::vec3(0));
  std::vector<glm::vec3> way(lamp.size(), glm::vec3(0));  // summed by brightness
  // Bytes rather than vector<bool>, which packs neighbours into shared words that two threads must
  // not write at once.
  std::vector<std::uint8_t> inside(cells, 0);
  // The ray count is rounded down to whole rings, with one as the least: 20 rays become 16, and 5
  // become 8.
  const int rings = std::max(settings.skyRays / kSkySectors, 1);
  const int skyRays = rings * kSkySectors, sunRays = std::max(settings.sunRays, 1);
  std::atomic<int> nextSlice{0};
  // Each thread takes the next free z slice until none is left. A cell's values are written only
  // by the thread that holds its slice, so the counter is the only thing they contend for.
  const auto work = [&] {
    for (int z = nextSlice++; z < light.size.z; z = nextSlice++)
      for (int y = 0; y < light.size.y; ++y)
        for (int x = 0; x < light.size.x; ++x) {
          const std::size_t i =
              static_cast<std::size_t>(x) +
              static_cast<std::size_t>(light.size.x) *
                  (static_cast<std::size_t>(y) +
                   static_cast<std::size_t>(light.size.y) * static_cast<std::size_t>(z));
          const glm::vec3 p = light.origin + (glm::vec3(x, y, z) + 0.5f) * cell;
          // Seeded by the cell's index alone, so the result does not depend on the number of
          // threads or on which one took the slice.
          const auto seed = static_cast<std::uint32_t>(i) * 2654435761u;
          // The sky above, cosine-weighted: what a surface facing up would see of it.
          float open = 0;
          int back = 0;
          // Stratified over rings of height and sectors round them, each ray jittered within
          // its patch: neighbouring cells then differ by little more than what they see.
          const float turn = hashUnit(seed);
          for (int k = 0; k < skyRays; ++k) {
            const int ring = k / kSkySectors, sector = k % kSkySectors;
            const auto ray = seed + 7u * static_cast<std::uint32_t>(k);
            const float u =
                (static_cast<float>(ring) + hashUnit(ray + 1)) / static_cast<float>(rings);
            const float a =
                2 * kPi * ((static_cast<float>(sector) + hashUnit(ray + 2)) / kSkySectors + turn);
            // Even steps in u give a cosine-weighted direction, so the rays can be averaged
            // without weights: u of 0 points straight up, u near 1 along the horizon.
            const float r = std::sqrt(u);
            const glm::vec3 d{r * std::cos(a), std::sqrt(1 - u), r * std::sin(a)};
            const RayCaster::Hit h = caster.closest(p, d, settings.skyReach);
            if (!h.hit)
              open += 1;
            else if (h.back)
              ++back;
            else if (h.kind == RayCaster::Kind::Leaves)
              open += kLeavesPass * caster.transmit(p + d * (h.t + 1e-3f), d, settings.skyReach);
          }
          // Seeing mostly back faces means the cell's centre lies within something: of 32 rays, 17
          // mark it and 16 do not.
          inside[i] = back * 2 > skyRays;
          sky[i] = open / static_cast<float>(skyRays);
          if (sunUp) {
            // From points spread over the cell, for soft edges; a point that lands inside
            // something (near a wall or the ground) says nothing about the cell.
            float lit = 0;
            int counted = 0;
            for (int k = 0; k < sunRays; ++k) {
              const auto ray = seed + 3u * static_cast<std::uint32_t>(k);
              const glm::vec3 jitter =
                  glm::vec3(hashUnit(ray + 1), hashUnit(ray + 2), hashUnit(ray + 3)) - 0.5f;
              const glm::vec3 from = p + jitter * (cell * 0.7f);
              const RayCaster::Hit h = caster.closest(from, toSun, kSunReach);
              if (h.hit && h.back) continue;
              ++counted;
              if (!h.hit)
                lit += 1;
              else if (h.kind == RayCaster::Kind::Leaves)
                lit +=
                    kLeavesPass * caster.transmit(from + toSun * (h.t + 1e-3f), toSun, kSunReach);
            }
            // With 16 rays of which 4 start inside something and 6 get through, the share is 6 /
            // 12. A cell with no usable point is dark.
            sun[i] = counted ? lit / static_cast<float>(counted) : 0.0f;
          }
          for (const LightSource& l : lamps) {
            const glm::vec3 to = l.position - p;
            const float dist = glm::length(to);
            if (dist >= l.range) continue;
            const glm::vec3 dir = to / std::max(dist, 1e-4f);
            // Falls off as a square to nothing at the range: a quarter is left at half of it.
            float fall = 1 - dist / l.range;
            fall *= fall;
            // The cone's edge is softened over a quarter of the way from its rim to its axis, in
            // cosines: a rim at 0.6 reaches full strength at 0.7.
            const float edge0 = l.cosHalfAngle, edge1 = edge0 + (1 - edge0) * 0.25f;
            const float c =
                std::clamp((glm::dot(-dir, l.direction) - edge0) / (edge1 - edge0), 0.0f, 1.0f);
            fall *= c * c * (3 - 2 * c);
            if (fall <= 0) continue;
            // Stopped short of the lamp itself: its own fitting does not shade it.
            const float seen =
                dist < 0.3f ? 1.0f : caster.transmit(p, dir, dist - std::min(0.35f, dist * 0.5f));
            const glm::vec3 reaching = linear(l.color) * (fall * seen);
            lamp[i] += reaching;
            // Weighted by brightness, so that dividing by the summed brightness at the end gives
            // the mean direction.
            way[i] += dir * (reaching.r + reaching.g + reaching.b);
          }
        }
  };
  std::vector<std::thread> pool;
  // One thread fewer than asked for, as the calling thread works too.
  for (int t = 1; t < std::max(settings.threads, 1); ++t) pool.emplace_back(work);
  work();
  // Everything below reads the cells of all slices, so the threads must be done first.
  for (std::thread& t : pool) t.join();

  // Cells inside solid things take the light of their neighbours outside, a layer a pass, so
  // a surface blends only light from its own side.
  const glm::ivec3 n = light.size;
  const auto at = [&](int x, int y, int z) {
    return static_cast<std::size_t>(x) +
           static_cast<std::size_t>(n.x) *
               (static_cast<std::size_t>(y) +
                static_cast<std::size_t>(n.y) * static_cast<std::size_t>(z));
  };
  for (int pass = 0; pass < 3; ++pass) {
    // Cells filled in this pass stay marked inside until it ends. Unmarked at once, they would
    // feed the next cells in scan order and spread light many cells deep in one direction.
    std::vector<std::size_t> filled;
    for (int z = 0; z < n.z; ++z)
      for (int y = 0; y < n.y; ++y)
        for (int x = 0; x < n.x; ++x) {
          const std::size_t i = at(x, y, z);
          if (!inside[i]) continue;
          float s = 0, k = 0, count = 0;
          glm::vec3 lsum{0}, wsum{0};
          for (const glm::ivec3 d :
               {glm::ivec3(1, 0, 0), glm::ivec3(-1, 0, 0), glm::ivec3(0, 1, 0),
                glm::ivec3(0, -1, 0), glm::ivec3(0, 0, 1), glm::ivec3(0, 0, -1)}) {
            const glm::ivec3 c = glm::ivec3(x, y, z) + d;
            if (glm::any(glm::lessThan(c, glm::ivec3(0))) || glm::any(glm::greaterThanEqual(c, n)))
              continue;
            const std::size_t j = at(c.x, c.y, c.z);
            if (inside[j]) continue;
            s += sun[j];
            k += sky[j];
            if (!lamp.empty()) {
              lsum += lamp[j];
              wsum += way[j];
            }
            ++count;
          }
          // No neighbour outside yet: a later pass may reach it, and otherwise the cell keeps the
          // values its own rays gave.
          if (count == 0) continue;
          sun[i] = s / count;
          sky[i] = k / count;
          if (!lamp.empty()) {
            lamp[i] = lsum / count;
            way[i] = wsum / count;
          }
          filled.push_back(i);
        }
    for (const std::size_t i : filled) inside[i] = 0;
  }

  const auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  light.sunSky.resize(2 * cells);
  for (std::size_t i = 0; i < cells; ++i) {
    // Two bytes a cell, sun then sky, with x running fastest, then y, then z.
    light.sunSky[2 * i] = byte(sun[i]);
    light.sunSky[2 * i + 1] = byte(sky[i]);
  }
  if (!lamp.empty()) {
    light.lamps.resize(3 * cells);
    light.lampWays.resize(3 * cells);
    for (std::size_t i = 0; i < cells; ++i) {
      // The way the light comes, as long as the lamps agree on it: one lamp, a whole step.
      const float total = lamp[i].r + lamp[i].g + lamp[i].b;
      const glm::vec3 w = total > 0 ? way[i] / total : glm::vec3(0);
      for (int k = 0; k < 3; ++k) {
        const std::size_t c = 3 * i + static_cast<std::size_t>(k);
        // The square root spends more of the byte's steps on dim light: a quarter of the scale is
        // stored as 128 rather than 64.
        light.lamps[c] = byte(std::sqrt(std::max(lamp[i][k], 0.0f) / kLampLightScale));
        // Moves -1 to 1 into 0 to 1. Two equal lamps on opposite sides cancel out and store 128 on
        // each axis, the same as a cell no lamp reaches.
        light.lampWays[c] = byte(w[k] * 0.5f + 0.5f);
      }
    }
  }
  return light;
}

}  // namespace desktop
