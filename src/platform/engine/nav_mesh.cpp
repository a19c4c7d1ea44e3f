#include "platform/engine/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <RecastAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

// Detour can be configured for 64-bit refs. polys_ is handed to it as a dtPolyRef array, so the
// sizes have to agree.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "the mesh keeps 32-bit polygon refs");

namespace engine {
namespace {

// buildTile sets this bit on walkable polygons and filter_ asks for it; a polygon with no flags is
// passed over by the queries.
constexpr unsigned short kWalkFlag = 1;
// Size of polys_. A route through more polygons is cut at this count, so its last polygon is not
// the goal's and findPath reports Partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 128;
// Search nodes a path query may use. When they run out, the library returns the best partial route
// it has.
constexpr int kQueryNodes = 4096;
// Half sizes of the search box: 2 to each side in x and z, 4 up and down.
const float kSearchExtents[3] = {2.0f, 4.0f, 2.0f};

// What a tile rebuilt in play may take: the library's scratch for one tile (height fields,
// regions, contours; well under this for a tile of the default size) and the data of the tiles
// rebuilt until the mesh is made again. Reserved, not touched: untouched pages cost nothing.
constexpr std::size_t kScratchBytes = std::size_t{16} << 20;
constexpr std::size_t kTileDataBytes = std::size_t{4} << 20;

// ---- the library's allocations ----
// While a tile is rebuilt in play the library allocates from the mesh's scratch region, so a
// frame that rebuilds one allocates nothing; everywhere else (the load's build on its worker
// threads) it is the C heap. A block the region cannot hold comes from the heap too.
thread_local void* tScratch = nullptr;  // the Region of the tile being rebuilt on this thread

template <class Region>
void* libraryAlloc(std::size_t n) {
  if (tScratch)
    if (void* p = static_cast<Region*>(tScratch)->take(n)) return p;
  return std::malloc(n);
}

template <class Region>
void libraryFree(void* p) {
  if (!p || (tScratch && static_cast<Region*>(tScratch)->owns(p))) return;  // freed with it
  std::free(p);
}

// ---- hashing (FNV-1a, 64 bits) ----
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  // A whole word at a time: a level's terrain has hundreds of thousands of numbers, and byte
  // by byte the hash was most of a level's load.
  void word(std::uint64_t w) {
    h = (h ^ w) * 1099511628211ull;
    h ^= h >> 29;
  }
};

// ---- the baked file: magic, version, geometry hash, mesh parameters, tiles, checksum ----
constexpr char kMagic[8] = {'N', 'A', 'V', 'M', 'E', 'S', 'H', '1'};
// Version 1 summed the file a byte at a time, most of a large level's load; version 2 sums it
// in words. Both read, so a file baked before still loads.
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kByteSummedVersion = 1;

std::uint64_t byteChecksum(std::string_view body) {
  Fnv f;
  f.bytes(body.data(), body.size());
  return f.h;
}

template <class T>
void put(std::string& out, const T& v) {
  // Raw bytes in the machine's own order. Reader::get must ask for the same types in the same
  // sequence.
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// `at` never passes the end of `in`, which keeps the subtraction in get from wrapping; code that
// moves `at` by hand must check the room left first. The memcpy allows for values at unaligned
// offsets.
struct Reader {
  std::string_view in;
  std::size_t at = 0;
  template <class T>
  bool get(T& v) {
    if (in.size() - at < sizeof v) return false;
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return true;
  }
};

// ---- checking a tile read from a file ----
// The library believes every count in a tile's header and every index inside it: a count raised
// past the data makes it write beyond the allocation. Each is checked against the tile's size
// and against the other counts before the tile is handed over. Null when sound, else why not.
constexpr std::uint64_t align4(std::uint64_t n) {
  return (n + 3) & ~std::uint64_t{3};
}

// Polygon references are 32 bits: tile and polygon indices share 22 of them, the rest are the
// salt. Parameters past that would be refused, but only after tables of their size were made;
// and a table for more tiles than a square kilometre of level holds is not from a real bake.
// A search walks every tile its box touches: tiles of a hair's width would make one search
// visit millions.
constexpr float kLeastTileWorld = 0.1f;
// How far a corner may stray from where the tile's bounds put it (they are made in steps of a
// cell, far coarser than this).
constexpr float kEdgeSlack = 0.01f;

bool paramsFit(const dtNavMeshParams& p) {
  const auto bits = [](int n) {
    int b = 0;
    while ((std::int64_t{1} << b) < n) ++b;
    return b;
  };
  const auto finite = [](float v) { return std::isfinite(v) && std::fabs(v) < 1e6f; };
  return p.maxTiles > 0 && p.maxTiles <= (1 << 16) && p.maxPolys > 0 &&
         bits(p.maxTiles) + bits(p.maxPolys) <= 22 && finite(p.orig[0]) && finite(p.orig[1]) &&
         finite(p.orig[2]) && finite(p.tileWidth) && finite(p.tileHeight) &&
         p.tileWidth >= kLeastTileWorld && p.tileHeight >= kLeastTileWorld;
}

const char* tileFault(const unsigned char* data, std::size_t size, const dtNavMeshParams& params) {
  if (size < sizeof(dtMeshHeader)) return "a tile is cut short";
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    return "a tile is not of this format";
  constexpr int kMostCount = 1 << 22;
  for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                    h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
    if (count < 0 || count > kMostCount) return "a tile's header has a count out of range";
  if (h.polyCount > params.maxPolys || h.vertCount > 0xffff || h.offMeshBase < 0 ||
      h.offMeshBase + h.offMeshConCount != h.polyCount || h.detailMeshCount != h.offMeshBase)
    return "a tile's header counts do not agree";
  const auto n = [](int count, std::size_t each) {
    return align4(static_cast<std::uint64_t>(count) * each);
  };
  const std::uint64_t headerSize = align4(sizeof(dtMeshHeader));
  const std::uint64_t vertsAt = headerSize, polysAt = vertsAt + n(h.vertCount, 12);
  const std::uint64_t linksAt = polysAt + n(h.polyCount, sizeof(dtPoly));
  const std::uint64_t detailMeshesAt = linksAt + n(h.maxLinkCount, sizeof(dtLink));
  const std::uint64_t detailVertsAt = detailMeshesAt + n(h.detailMeshCount, sizeof(dtPolyDetail));
  const std::uint64_t detailTrisAt = detailVertsAt + n(h.detailVertCount, 12);
  const std::uint64_t bvAt = detailTrisAt + n(h.detailTriCount, 4);
  const std::uint64_t offMeshAt = bvAt + n(h.bvNodeCount, sizeof(dtBVNode));
  const std::uint64_t end = offMeshAt + n(h.offMeshConCount, sizeof(dtOffMeshConnection));
  if (end != size) return "a tile's header counts do not match its size";
  const auto at = [data](std::uint64_t offset, auto& out, std::size_t i) {
    std::memcpy(&out, data + offset + i * sizeof out, sizeof out);
  };
  // A corner that is not a number sends the path funnel round for ever.
  const auto placed = [&](std::uint64_t offset, int count) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(count) * 3; ++i) {
      float v;
      at(offset, v, i);
      if (!(std::fabs(v) < 1e6f)) return false;
    }
    return true;
  };
  if (!placed(vertsAt, h.vertCount) || !placed(detailVertsAt, h.detailVertCount))
    return "a tile's vertex is not a number or out of range";
  for (int i = 0; i < h.polyCount; ++i) {
    dtPoly p;
    at(polysAt, p, static_cast<std::size_t>(i));
    const bool link = i >= h.offMeshBase;  // an off-mesh link is a "polygon" of its two ends
    if (link ? p.vertCount != 2 : p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
      return "a polygon has too many or too few corners";
    if ((p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) != (i >= h.offMeshBase))
      return "a polygon is of the wrong kind";
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount) return "a polygon's corner is past the tile's vertices";
      const unsigned nei = p.neis[j];
      if (!(nei & DT_EXT_LINK) && nei > static_cast<unsigned>(h.polyCount))
        return "a polygon's neighbour is past the tile's polygons";
    }
    if (i < h.detailMeshCount) {
      dtPolyDetail d;
      at(detailMeshesAt, d, static_cast<std::size_t>(i));
      if (std::uint64_t{d.vertBase} + d.vertCount > static_cast<std::uint64_t>(h.detailVertCount) ||
          std::uint64_t{d.triBase} + d.triCount > static_cast<std::uint64_t>(h.detailTriCount))
        return "a polygon's detail is past the tile's detail";
      // Searches take the nearest point from the detail triangles, and there must be one.
      if (d.triCount == 0) return "a polygon has no detail triangles";
      bool boundary = false;  // the nearest point on a polygon's rim is sought among these
      for (unsigned t = 0; t < d.triCount; ++t) {
        unsigned char tri[4];
        std::memcpy(tri, data + detailTrisAt + (std::uint64_t{d.triBase} + t) * 4, 4);
        for (int k = 0; k < 3; ++k) {
          if (tri[k] >= p.vertCount + d.vertCount) return "a detail triangle's corner is unknown";
          boundary |= (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
        }
      }
      if (!boundary) return "a polygon's detail has no rim";
    }
  }
  // Searches walk from polygon to polygon across shared edges and trust the walk to end: each
  // ground polygon must be convex, all turned the same way, and each neighbour must name it back
  // across the same edge, or a search can go round for ever.
  const auto corner = [&](const dtPoly& p, int j, int axis) {
    float v;
    at(vertsAt, v, static_cast<std::size_t>(p.verts[j % p.vertCount]) * 3 + axis);
    return v;
  };
  int turn = 0;
  for (int i = 0; i < h.offMeshBase; ++i) {
    dtPoly p;
    at(polysAt, p, static_cast<std::size_t>(i));
    double area = 0;
    for (int j = 0; j < p.vertCount; ++j) {
      const double ax = corner(p, j + 1, 0) - corner(p, j, 0);
      const double az = corner(p, j + 1, 2) - corner(p, j, 2);
      const double bx = corner(p, j + 2, 0) - corner(p, j + 1, 0);
      const double bz = corner(p, j + 2, 2) - corner(p, j + 1, 2);
      const double cross = ax * bz - az * bx;
      if (cross * area < 0) return "a polygon is not convex";
      if (cross != 0) area = cross;
      const float x = corner(p, j, 0), z = corner(p, j, 2);
      if (x < h.bmin[0] - kEdgeSlack || x > h.bmax[0] + kEdgeSlack || z < h.bmin[2] - kEdgeSlack ||
          z > h.bmax[2] + kEdgeSlack)
        return "a polygon's corner is outside its tile";
      const unsigned nei = p.neis[j];
      if (nei == 0) continue;
      if (nei & DT_EXT_LINK) {
        // An edge open to the next tile lies on the side of the tile it names.
        const int side = static_cast<int>(nei & 0xff);
        const int axis = side == 0 || side == 4 ? 0 : side == 2 || side == 6 ? 2 : -1;
        if (axis < 0) return "a polygon's edge opens to no side";
        const float line = side < 4 ? h.bmax[axis] : h.bmin[axis];
        if (std::fabs(corner(p, j, axis) - line) > kEdgeSlack ||
            std::fabs(corner(p, j + 1, axis) - line) > kEdgeSlack)
          return "a polygon's open edge is not on its tile's side";
        continue;
      }
      const int k = static_cast<int>(nei) - 1;
      if (k == i || k >= h.offMeshBase) return "a polygon's neighbour is not a ground polygon";
      dtPoly q;
      at(polysAt, q, static_cast<std::size_t>(k));
      bool back = false;
      for (int m = 0; m < q.vertCount && !back; ++m)
        back = q.neis[m] == i + 1 && q.verts[m] == p.verts[(j + 1) % p.vertCount] &&
               q.verts[(m + 1) % q.vertCount] == p.verts[j];
      if (!back) return "a polygon's neighbour does not share its edge";
      // And lies across it, not over this polygon.
      const auto side = [&](const dtPoly& r) {
        double cx = 0, cz = 0;
        for (int c = 0; c < r.vertCount; ++c) {
          cx += corner(r, c, 0);
          cz += corner(r, c, 2);
        }
        cx /= r.vertCount;
        cz /= r.vertCount;
        return ax * (cz - corner(p, j, 2)) - az * (cx - corner(p, j, 0));
      };
      if (side(p) * side(q) >= 0) return "a polygon's neighbour overlaps it";
    }
    const int sense = area > 0 ? 1 : area < 0 ? -1 : 0;
    if (sense == 0 || (turn != 0 && sense != turn)) return "a polygon is flat or turned over";
    turn = sense;
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    dtBVNode b;
    at(bvAt, b, static_cast<std::size_t>(i));
    // A leaf names its polygon; an inner node how many nodes to skip past its subtree.
    if (b.i >= 0 ? b.i >= h.polyCount : -std::int64_t{b.i} > h.bvNodeCount - i)
      return "a bounding-volume node points outside the tile";
  }
  for (int i = 0; i < h.offMeshConCount; ++i) {
    dtOffMeshConnection c;
    at(offMeshAt, c, static_cast<std::size_t>(i));
    if (c.poly != h.offMeshBase + i) return "an off-mesh link names the wrong polygon";
  }
  return nullptr;
}

// ---- building ----
struct TileInput {
  int x = 0, y = 0;
  std::vector<int> tris;  // triangles of the soup touching the tile with its border
};

struct TileOutput {
  int x = 0, y = 0;
  // Allocated by Detour and owned here until addTile accepts it. Null with an empty `error` means
  // the tile has nothing to walk on, which is no failure.
  unsigned char* data = nullptr;
  int size = 0;
  std::string error;
};

class QuietContext : public rcContext {
 public:
  QuietContext() : rcContext(false) {}
};

// Recast objects come from the library's own allocators and must go back through the matching free
// functions; the overloads let one deleter serve all five types.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// One tile, as the library's tiled build does it: rasterize what touches the tile and its
// border, keep the spans a character fits on, grow regions, trace them into polygons.
// `areas` is scratch, kept by the caller.
void buildTile(const TriangleSoup& soup, const rcConfig& base, const NavMeshConfig& nc,
               const TileInput& in, TileOutput& out, std::vector<unsigned char>& areas) {
  out.x = in.x;
  out.y = in.y;
  if (in.tris.empty()) return;
  QuietContext ctx;
  rcConfig cfg = base;
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  cfg.bmin[0] = base.bmin[0] + static_cast<float>(in.x) * tileWorld;
  cfg.bmin[2] = base.bmin[2] + static_cast<float>(in.y) * tileWorld;
  cfg.bmax[0] = cfg.bmin[0] + tileWorld;
  cfg.bmax[2] = cfg.bmin[2] + tileWorld;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] -= border;
  cfg.bmin[2] -= border;
  cfg.bmax[0] += border;
  cfg.bmax[2] += border;

  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    out.error = "out of memory for a tile's height field";
    return;
  }
  const int nt = static_cast<int>(in.tris.size() / 3);
  areas.assign(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), soup.vertexCount(),
                          in.tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), soup.vertexCount(), in.tris.data(),
                            areas.data(), nt, *solid, cfg.walkableClimb)) {
    out.error = "a tile's triangles could not be rasterized";
    return;
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    out.error = "a tile's walkable regions could not be built";
    return;
  }
  solid.reset();
  RecastPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    out.error = "a tile's contours could not be traced";
    return;
  }
  if (cset->nconts == 0) return;
  RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!pmesh || !dmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             *dmesh)) {
    out.error = "a tile's polygons could not be built";
    return;
  }
  if (pmesh->npolys == 0) return;
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  p.walkableHeight = nc.agentHeight;
  p.walkableRadius = nc.agentRadius;
  p.walkableClimb = nc.agentClimb;
  p.tileX = in.x;
  p.tileY = in.y;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) out.error = "a tile's data could not be made";
}

// The library's settings for tiles of `nc`, without the bounds.
rcConfig baseConfig(const NavMeshConfig& nc) {
  rcConfig cfg{};
  cfg.cs = nc.cellSize;
  cfg.ch = nc.cellHeight;
  cfg.walkableSlopeAngle = nc.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(nc.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(nc.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(nc.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = nc.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch * 1;
  return cfg;
}

// A triangle's footprint seen from above: x from and to, z from and to.
void footprint(const TriangleSoup& soup, int t, float (&out)[4]) {
  out[0] = out[2] = 1e30f;
  out[1] = out[3] = -1e30f;
  for (int k = 0; k < 3; ++k) {
    const float* v =
        &soup.verts[static_cast<std::size_t>(soup.tris[static_cast<std::size_t>(t * 3 + k)]) * 3];
    out[0] = std::min(out[0], v[0]);
    out[1] = std::max(out[1], v[0]);
    out[2] = std::min(out[2], v[2]);
    out[3] = std::max(out[3], v[2]);
  }
}

// Splits 22 bits between tile and polygon numbers, which leaves 10 of a 32-bit ref for the salt,
// the least Detour accepts. For 10 x 6 tiles, tileBits ends at 6: room for 64 tiles of up to 65536
// polygons each.
dtNavMeshParams meshParams(const float* origin, float tileWorld, int tilesX, int tilesY) {
  dtNavMeshParams params{};
  rcVcopy(params.orig, origin);
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  int tileBits = 0;
  while ((1 << tileBits) < tilesX * tilesY) ++tileBits;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);
  return params;
}

}  // namespace

std::uint64_t TriangleSoup::hash(const NavMeshConfig& c) const {
  Fnv f;
  f.value(c.cellSize);
  f.value(c.cellHeight);
  f.value(c.agentRadius);
  f.value(c.agentHeight);
  f.value(c.agentClimb);
  f.value(c.maxSlope);
  f.value(c.tileSize);
  // Millimetres, so that float noise in the transforms does not make a file stale.
  for (float v : verts) f.word(static_cast<std::uint64_t>(std::lround(v * 1000.0f)));
  for (int i : tris) f.word(static_cast<std::uint32_t>(i));
  return f.h;
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
  static std::once_flag hooked;
  std::call_once(hooked, [] {
    rcAllocSetCustom([](std::size_t n, rcAllocHint) { return libraryAlloc<Region>(n); },
                     libraryFree<Region>);
    dtAllocSetCustom([](std::size_t n, dtAllocHint) { return libraryAlloc<Region>(n); },
                     libraryFree<Region>);
  });
  filter_->setIncludeFlags(kWalkFlag);
  polys_.resize(kMaxPathPolys);
  straight_.resize(kMaxCorners * 3);
}

NavMesh::~NavMesh() {
  clear();
}

void NavMesh::clear() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
  tiles_ = polygons_ = 0;
  hash_ = 0;
  tileData_.used = 0;  // the rebuilt tiles' data went with the mesh
}

bool NavMesh::build(const TriangleSoup& soup, const NavMeshConfig& nc, int threads,
                    std::string& error, std::optional<std::uint64_t> fingerprint) {
  clear();
  if (soup.triangleCount() == 0) return true;  // nothing to walk on: an empty mesh
  if (nc.cellSize <= 0 || nc.cellHeight <= 0 || nc.tileSize < 8 || nc.agentHeight <= 0) {
    error = "navmesh settings out of range (cell size, cell height, tile size, agent height)";
    return false;
  }
  rcConfig cfg = baseConfig(nc);
  rcCalcBounds(soup.verts.data(), soup.vertexCount(), cfg.bmin, cfg.bmax);
  int gw = 0, gh = 0;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
  const int tilesX = (gw + cfg.tileSize - 1) / cfg.tileSize;
  const int tilesY = (gh + cfg.tileSize - 1) / cfg.tileSize;
  if (tilesX * tilesY > (1 << 14)) {
    error = "the level is too large for the navmesh (" + std::to_string(tilesX) + " x " +
            std::to_string(tilesY) + " tiles): raise the tile size or the cell size";
    return false;
  }
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;

  // Each triangle goes to every tile its footprint (with the tile border) touches.
  std::vector<TileInput> inputs(static_cast<std::size_t>(tilesX * tilesY));
  for (int ty = 0; ty < tilesY; ++ty)
    for (int tx = 0; tx < tilesX; ++tx) {
      inputs[static_cast<std::size_t>(ty * tilesX + tx)].x = tx;
      inputs[static_cast<std::size_t>(ty * tilesX + tx)].y = ty;
    }
  for (int t = 0; t < soup.triangleCount(); ++t) {
    float f[4];
    footprint(soup, t, f);
    const float lo[2] = {f[0], f[2]}, hi[2] = {f[1], f[3]};
    auto cell = [&](float w, float origin, int count) {
      return std::clamp(static_cast<int>(std::floor((w - origin) / tileWorld)), 0, count - 1);
    };
    const int x0 = cell(lo[0] - border, cfg.bmin[0], tilesX),
              x1 = cell(hi[0] + border, cfg.bmin[0], tilesX);
    const int y0 = cell(lo[1] - border, cfg.bmin[2], tilesY),
              y1 = cell(hi[1] + border, cfg.bmin[2], tilesY);
    for (int ty = y0; ty <= y1; ++ty)
      for (int tx = x0; tx <= x1; ++tx) {
        auto& tris = inputs[static_cast<std::size_t>(ty * tilesX + tx)].tris;
        tris.insert(tris.end(), soup.tris.begin() + t * 3, soup.tris.begin() + t * 3 + 3);
      }
  }

  std::vector<TileOutput> outputs(inputs.size());
  const int workers = std::clamp(threads, 1, static_cast<int>(inputs.size()));
  if (workers == 1) {
    for (std::size_t i = 0; i < inputs.size(); ++i)
      buildTile(soup, cfg, nc, inputs[i], outputs[i], tileAreas_);
  } else {
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w)
      pool.emplace_back([&, w] {
        std::vector<unsigned char> areas;
        for (std::size_t i = static_cast<std::size_t>(w); i < inputs.size();
             i += static_cast<std::size_t>(workers))
          buildTile(soup, cfg, nc, inputs[i], outputs[i], areas);
      });
    for (auto& t : pool) t.join();
  }

  const dtNavMeshParams params = meshParams(cfg.bmin, tileWorld, tilesX, tilesY);
  mesh_ = dtAllocNavMesh();
  bool ok = mesh_ && dtStatusSucceed(mesh_->init(&params));
  if (!ok) error = "the navmesh could not be set up";
  // Tiles go in in a fixed order, whatever thread made them, so the mesh is the same each time.
  for (TileOutput& o : outputs) {
    if (ok && !o.error.empty()) {
      error = o.error;
      ok = false;
    }
    if (!o.data) continue;
    if (ok && dtStatusSucceed(mesh_->addTile(o.data, o.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      ++tiles_;
      continue;
    }
    if (ok) error = "a navmesh tile was refused";
    ok = false;
    dtFree(o.data);
  }
  if (!ok || !initQuery(error)) {
    clear();
    return false;
  }
  hash_ = fingerprint ? *fingerprint : soup.hash(nc);
  return true;
}

bool NavMesh::initQuery(std::string& error) {
  polygons_ = 0;
  // The const pointer picks the library's public getTile. Slots without a header are empty.
  const dtNavMesh* m = mesh_;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) polygons_ += t->header->polyCount;
  query_ = dtAllocNavMeshQuery();
  if (!query_ || !dtStatusSucceed(query_->init(mesh_, kQueryNodes))) {
    error = "the navmesh query could not be set up";
    return false;
  }
  return true;
}

std::size_t NavMesh::dataBytes() const {
  std::size_t n = 0;
  if (!mesh_) return 0;
  const dtNavMesh* m = mesh_;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header)
      n += static_cast<std::size_t>(t->dataSize);
  return n;
}

std::string NavMesh::save() const {
  std::string out(kMagic, sizeof kMagic);
  put(out, kVersion);
  put(out, hash_);
  if (!mesh_) {
    put(out, std::uint32_t{0});
  } else {
    const dtNavMesh* m = mesh_;
    const dtNavMeshParams* p = m->getParams();
    put(out, std::uint32_t{1});
    put(out, *p);
    put(out, static_cast<std::uint32_t>(tiles_));
    for (int i = 0; i < m->getMaxTiles(); ++i) {
      const dtMeshTile* t = m->getTile(i);
      if (!t || !t->header) continue;
      put(out, static_cast<std::int32_t>(t->dataSize));
      out.append(reinterpret_cast<const char*>(t->data), static_cast<std::size_t>(t->dataSize));
    }
  }
  put(out, fileChecksum(out));
  return out;
}

std::uint64_t NavMesh::fileChecksum(std::string_view body) {
  // Four independent sums of every fourth word, so that the multiplications overlap.
  Fnv lanes[4];
  for (int i = 0; i < 4; ++i) lanes[i].word(static_cast<std::uint64_t>(i));
  std::size_t at = 0;
  for (; at + 32 <= body.size(); at += 32)
    for (int i = 0; i < 4; ++i) {
      std::uint64_t w;
      std::memcpy(&w, body.data() + at + static_cast<std::size_t>(i) * 8, sizeof w);
      lanes[i].word(w);
    }
  Fnv f;
  for (const Fnv& lane : lanes) f.word(lane.h);
  f.bytes(body.data() + at, body.size() - at);
  f.word(body.size());
  return f.h;
}

bool NavMesh::load(std::string_view bytes, std::uint64_t hash, std::string& error) {
  clear();
  auto broken = [&](const char* why) {
    clear();
    error = std::string("broken: ") + why;
    return false;
  };
  if (bytes.size() < sizeof kMagic + sizeof(std::uint64_t) ||
      std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return broken("not a navmesh file");
  std::uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
  const std::string_view body = bytes.substr(0, bytes.size() - sizeof sum);
  // The version says how the file is summed; a damaged one fails the sum or is unknown.
  std::uint32_t version = 0;
  if (body.size() >= sizeof kMagic + sizeof version)
    std::memcpy(&version, body.data() + sizeof kMagic, sizeof version);
  if (sum != (version == kByteSummedVersion ? byteChecksum(body) : fileChecksum(body)))
    return broken("checksum mismatch");
  Reader r{body, sizeof kMagic};
  std::uint32_t hasMesh = 0;
  std::uint64_t fileHash = 0;
  if (!r.get(version) || !r.get(fileHash) || !r.get(hasMesh)) return broken("cut short");
  if (version != kVersion && version != kByteSummedVersion) return broken("another format version");
  if (fileHash != hash) {
    error = "stale: made from other geometry or settings";
    return false;
  }
  if (hasMesh == 0) {
    hash_ = hash;
    return true;
  }
  dtNavMeshParams params{};
  std::uint32_t count = 0;
  if (!r.get(params) || !r.get(count)) return broken("cut short");
  if (params.maxTiles <= 0 || count > static_cast<std::uint32_t>(params.maxTiles))
    return broken("bad tile count");
  // The library sizes its tables by these before it checks that references can hold them.
  if (!paramsFit(params)) return broken("bad mesh parameters");
  mesh_ = dtAllocNavMesh();
  if (!mesh_ || !dtStatusSucceed(mesh_->init(&params))) return broken("bad mesh parameters");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t size = 0;
    if (!r.get(size) || size <= 0 || static_cast<std::size_t>(size) > r.in.size() - r.at)
      return broken("cut short");
    if (const char* fault = tileFault(reinterpret_cast<const unsigned char*>(r.in.data() + r.at),
                                      static_cast<std::size_t>(size), params))
      return broken(fault);
    auto* data =
        static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    std::memcpy(data, r.in.data() + r.at, static_cast<std::size_t>(size));
    r.at += static_cast<std::size_t>(size);
    if (!dtStatusSucceed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return broken("a tile was refused");
    }
    ++tiles_;
  }
  if (r.at != r.in.size()) return broken("trailing bytes");
  if (!initQuery(error)) return broken("query set-up failed");
  hash_ = hash;
  return true;
}

// Returns 0 when there is no query, the search fails or no polygon is in the box. `snapped` may be
// read only when the result is not 0.
std::uint32_t NavMesh::nearestPoly(const Vec3& p, float* snapped) {
  if (!query_) return 0;
  const float c[3] = {p.x, p.y, p.z};
  dtPolyRef ref = 0;
  if (!dtStatusSucceed(query_->findNearestPoly(c, kSearchExtents, filter_.get(), &ref, snapped)))
    return 0;
  return ref;
}

// Works in two steps: a chain of polygons from start to end, then the corner points of the
// shortest line through that chain.
PathStatus NavMesh::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) {
  corners.clear();
  float a[3], b[3];
  const dtPolyRef start = nearestPoly(from, a);
  const dtPolyRef end = nearestPoly(to, b);
  if (!start || !end) return PathStatus::None;
  int count = 0;
  const dtStatus s =
      query_->findPath(start, end, a, b, filter_.get(), polys_.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(s) || count == 0) return PathStatus::None;
  bool partial = (s & DT_PARTIAL_RESULT) != 0 || polys_[static_cast<std::size_t>(count - 1)] != end;
  // When the end is out of reach, the goal moves to the point of the last polygon nearest to it,
  // so the final corner is a place the character can get to.
  float goal[3] = {b[0], b[1], b[2]};
  if (partial)
    query_->closestPointOnPoly(polys_[static_cast<std::size_t>(count - 1)], b, goal, nullptr);
  int n = 0;
  query_->findStraightPath(a, goal, polys_.data(), count, straight_.data(), nullptr, nullptr, &n,
                           kMaxCorners);
  for (int i = 0; i < n; ++i) {
    const float* v = &straight_[static_cast<std::size_t>(i) * 3];
    corners.push_back({v[0], v[1], v[2]});
  }
  if (corners.empty()) return PathStatus::None;
  return partial ? PathStatus::Partial : PathStatus::Complete;
}

std::optional<Vec3> NavMesh::nearestPoint(const Vec3& p) {
  float s[3];
  if (!nearestPoly(p, s)) return std::nullopt;
  return Vec3{s[0], s[1], s[2]};
}

bool NavMesh::walkableLine(const Vec3& from, const Vec3& to) {
  // A path's corners lie on polygon edges; starting a hair inside keeps the library from taking
  // the neighbour across the edge as the start.
  Vec3 way = to - from;
  way.y = 0;
  const float length = way.length();
  // For a walk of 10 along x the factor is 0.002, which moves the start by 0.02. Very short walks
  // keep their start, which also avoids dividing by zero.
  const Vec3 inside = length > 0.05f ? from + way * (0.02f / length) : from;
  float a[3];
  const dtPolyRef start = nearestPoly(inside, a);
  if (!start) return false;
  const float b[3] = {to.x, to.y, to.z};
  float t = 0, normal[3];
  int count = 0;
  // `t` is the share of the way covered before an edge stops the ray.
  if (dtStatusFailed(query_->raycast(start, a, b, filter_.get(), &t, normal, polys_.data(), &count,
                                     kMaxPathPolys)))
    return false;
  return t >= 1.0f;  // the library reports FLT_MAX when nothing is in the way
}

// ---- tiles rebuilt in play ----

void* NavMesh::Region::take(std::size_t n) {
  n = (n + 15) & ~std::size_t{15};  // what the library's structures need, as malloc gives
  if (!base || size - used < n) return nullptr;
  void* p = base.get() + used;
  used += n;
  return p;
}

bool NavMesh::Region::owns(const void* p) const {
  const auto* b = static_cast<const unsigned char*>(p);
  return base && b >= base.get() && b < base.get() + size;
}

void NavMesh::reserveTileRebuilds() {
  if (scratch_.base) return;
  // Default-initialized: the pages stay untouched until a rebuild writes them.
  scratch_.base.reset(new unsigned char[kScratchBytes]);
  scratch_.size = kScratchBytes;
  tileData_.base.reset(new unsigned char[kTileDataBytes]);
  tileData_.size = kTileDataBytes;
  tileTris_.reserve(std::size_t{1} << 16);
  tileAreas_.reserve(std::size_t{1} << 14);
}

void NavMesh::tileArea(NavTile tile, const NavMeshConfig& config, float (&area)[4]) const {
  const rcConfig cfg = baseConfig(config);
  const float* orig = mesh_->getParams()->orig;
  const float tileWorld = mesh_->getParams()->tileWidth;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  area[0] = orig[0] + static_cast<float>(tile.x) * tileWorld - border;
  area[1] = area[0] + tileWorld + 2 * border;
  area[2] = orig[2] + static_cast<float>(tile.y) * tileWorld - border;
  area[3] = area[2] + tileWorld + 2 * border;
}

bool NavMesh::tilesTouching(const Vec3& lo, const Vec3& hi, const NavMeshConfig& config,
                            std::vector<NavTile>& out) const {
  if (!mesh_) return false;
  const dtNavMeshParams* p = mesh_->getParams();
  const rcConfig cfg = baseConfig(config);
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  // Spans are measured up from the mesh's lowest point: ground below it has no place.
  if (p->tileWidth != tileWorld || lo.y < p->orig[1]) return false;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  const auto cell = [&](float w, float origin) {
    return static_cast<int>(std::floor((w - origin) / tileWorld));
  };
  // A tile reads its border too: a change within a border's width of it reaches it.
  const int x0 = cell(lo.x - border, p->orig[0]), x1 = cell(hi.x + border, p->orig[0]);
  const int y0 = cell(lo.z - border, p->orig[2]), y1 = cell(hi.z + border, p->orig[2]);
  if (static_cast<std::int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > p->maxTiles) return false;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (std::find(out.begin(), out.end(), NavTile{x, y}) == out.end()) out.push_back({x, y});
  return true;
}

bool NavMesh::rebuildTile(const TriangleSoup& soup, const NavMeshConfig& config, NavTile tile,
                          std::string& error) {
  if (!mesh_) {
    error = "no navmesh to rebuild a tile of";
    return false;
  }
  float area[4];
  tileArea(tile, config, area);
  // The tile's own triangles; the highest of them bounds its height field, as the whole
  // level's highest point bounds it in a full build (the same spans either way).
  TileInput in;
  in.x = tile.x;
  in.y = tile.y;
  tileTris_.clear();
  float top = mesh_->getParams()->orig[1] + config.cellHeight;
  for (int t = 0; t < soup.triangleCount(); ++t) {
    float f[4];
    footprint(soup, t, f);
    if (f[1] < area[0] || f[0] > area[1] || f[3] < area[2] || f[2] > area[3]) continue;
    for (int k = 0; k < 3; ++k) {
      const int v = soup.tris[static_cast<std::size_t>(t * 3 + k)];
      tileTris_.push_back(v);
      top = std::max(top, soup.verts[static_cast<std::size_t>(v) * 3 + 1]);
    }
  }
  in.tris.swap(tileTris_);  // lent to the build, given back below with its capacity
  rcConfig cfg = baseConfig(config);
  rcVcopy(cfg.bmin, mesh_->getParams()->orig);
  cfg.bmax[1] = top;
  TileOutput out;
  tScratch = &scratch_;
  buildTile(soup, cfg, config, in, out, tileAreas_);
  in.tris.swap(tileTris_);

  bool ok = out.error.empty();
  if (!ok) error = out.error;
  if (const dtTileRef old = mesh_->getTileRefAt(tile.x, tile.y, 0)) {
    if (const dtMeshTile* t = mesh_->getTileByRef(old); t && t->header)
      polygons_ -= t->header->polyCount;
    // A tile made at load frees its data here; one rebuilt before keeps it in tileData_.
    mesh_->removeTile(old, nullptr, nullptr);
    --tiles_;
  }
  if (ok && out.data) {
    int flags = 0;
    auto* data = static_cast<unsigned char*>(tileData_.take(static_cast<std::size_t>(out.size)));
    if (!data) {  // past the reserve: from the heap, freed by the mesh
      tScratch = nullptr;
      data =
          static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(out.size), DT_ALLOC_PERM));
      flags = DT_TILE_FREE_DATA;
      tScratch = &scratch_;
    }
    std::memcpy(data, out.data, static_cast<std::size_t>(out.size));
    if (dtStatusSucceed(mesh_->addTile(data, out.size, flags, 0, nullptr))) {
      ++tiles_;
      polygons_ += reinterpret_cast<const dtMeshHeader*>(data)->polyCount;
    } else {
      if (flags) dtFree(data);
      error = "a navmesh tile was refused";
      ok = false;
    }
  }
  if (out.data) dtFree(out.data);
  tScratch = nullptr;
  scratch_.used = 0;
  return ok;
}

}  // namespace engine
