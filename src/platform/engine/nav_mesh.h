#pragma once
// A walkable surface over a soup of triangles, built in square tiles by the navigation library,
// with the queries characters need: paths as corner points, nearest walkable point, straight
// walks. Knows nothing of scene objects (scene_navigation.h feeds it the colliders). A built
// mesh can be written out and read back; what is read back must match the geometry's hash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/navigation.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

struct NavMeshConfig {
  float cellSize = 0.2f;     // metres across a cell of the ground grid
  float cellHeight = 0.1f;   // metres of a height step
  float agentRadius = 0.4f;  // how far walkable ground keeps from walls
  float agentHeight = 1.8f;  // headroom a character needs
  float agentClimb = 0.4f;   // the highest step it walks up
  float maxSlope = 45;       // degrees
  int tileSize = 64;         // cells along a tile's side
  friend bool operator==(const NavMeshConfig&, const NavMeshConfig&) = default;
};

// Triangles in world space; `tris` index `verts` three at a time (counter-clockwise seen from
// above for upward faces, as the library expects).
struct TriangleSoup {
  std::vector<float> verts;  // x, y, z per vertex
  std::vector<int> tris;
  int vertexCount() const { return static_cast<int>(verts.size() / 3); }
  int triangleCount() const { return static_cast<int>(tris.size() / 3); }
  void addVertex(const Vec3& v) { verts.insert(verts.end(), {v.x, v.y, v.z}); }
  // Fingerprint of the geometry and the settings: a baked file made from other input is stale.
  std::uint64_t hash(const NavMeshConfig& config) const;
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Builds from `soup`, using up to `threads` threads for the tiles (the result is the same
  // for any count). False, with the reason, when the library refuses the input. The mesh keeps
  // `fingerprint` as the hash `load` is checked against, or the soup's own when none is given
  // (a caller that can fingerprint its input without making the triangles gives its own).
  bool build(const TriangleSoup& soup, const NavMeshConfig& config, int threads, std::string& error,
             std::optional<std::uint64_t> fingerprint = std::nullopt);
  // Reads a mesh written by `save`. Refuses, with the reason, a file that is cut short,
  // damaged, of another format version or made from other geometry (`hash` differs).
  bool load(std::string_view bytes, std::uint64_t hash, std::string& error);
  std::string save() const;
  void clear();

  bool ready() const { return mesh_ != nullptr && polygons_ > 0; }
  int tileCount() const { return tiles_; }
  int polygonCount() const { return polygons_; }
  std::size_t dataBytes() const;  // the tiles as stored

  PathStatus findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners);
  std::optional<Vec3> nearestPoint(const Vec3& p);
  bool walkableLine(const Vec3& from, const Vec3& to);

 private:
  bool initQuery(std::string& error);
  std::uint32_t nearestPoly(const Vec3& p, float* snapped);

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  std::uint64_t hash_ = 0;
  int tiles_ = 0;
  int polygons_ = 0;
  // Working storage of the queries, kept so that a query allocates nothing.
  std::vector<std::uint32_t> polys_;
  std::vector<float> straight_;
};

}  // namespace engine
