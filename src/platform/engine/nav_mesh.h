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

// A tile of the mesh by its place in the grid (x along world x, y along world z).
struct NavTile {
  int x = 0, y = 0;
  friend bool operator==(const NavTile&, const NavTile&) = default;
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
  // The checksum that ends a file `save` writes, of everything before it.
  static std::uint64_t fileChecksum(std::string_view body);

  // Sets aside the working memory that rebuilding tiles in play takes, so that a rebuild then
  // allocates nothing (the library's scratch, the new tiles' data) while the tiles fit it.
  void reserveTileRebuilds();
  // Adds to `out` (once each) the tiles whose build reads geometry inside the box `lo`..`hi`,
  // their borders included. False when the mesh cannot take new tiles in place: no mesh, a
  // grid of other settings, or the box reaching below the mesh's lowest point.
  bool tilesTouching(const Vec3& lo, const Vec3& hi, const NavMeshConfig& config,
                     std::vector<NavTile>& out) const;
  // The square of ground a tile's build reads, its border included: x, z from and to.
  void tileArea(NavTile tile, const NavMeshConfig& config, float (&area)[4]) const;
  // Builds `tile` again from the triangles of `soup` that reach it, in place of what stood
  // there (nothing walkable left: the tile goes). False, with the reason, when the library
  // refuses; the tile is gone then.
  bool rebuildTile(const TriangleSoup& soup, const NavMeshConfig& config, NavTile tile,
                   std::string& error);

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
  // Bump-allocated memory: the library's scratch while a tile is rebuilt, and the data of the
  // tiles rebuilt since the mesh was made (given back all at once when it is cleared).
  struct Region {
    std::unique_ptr<unsigned char[]> base;
    std::size_t size = 0, used = 0;
    void* take(std::size_t n);
    bool owns(const void* p) const;
  };

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  std::uint64_t hash_ = 0;
  int tiles_ = 0;
  int polygons_ = 0;
  // Working storage of the queries, kept so that a query allocates nothing.
  std::vector<std::uint32_t> polys_;
  std::vector<float> straight_;
  // Working storage of tile rebuilds, kept between them.
  Region scratch_, tileData_;
  std::vector<int> tileTris_;
  std::vector<unsigned char> tileAreas_;
};

}  // namespace engine
