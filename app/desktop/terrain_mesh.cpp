/*
 * Turns a heightfield into one shared vertex list and one index list that is cut into chunks and
 * levels of detail. A single pass over the samples gives each its normal and material shares, then
 * the vertices are repeated lower down as skirt feet. The chunk loop only adds indices into those
 * vertices, so vertex order, row by row with the feet one whole field later, is what all the index
 * arithmetic rests on. The finest ground can also be listed without chunks, and a separate
 * function picks a level from distance.
 */
#include "terrain_mesh.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

// Eases from 0 at `a` to 1 at `b`, flat at both ends: a quarter of the way gives 0.0625 * 2.5,
// about 0.16. Where `b` is not above `a` it is a hard step at `b`, which also avoids dividing by
// zero.
float smooth(float a, float b, float x) {
  if (!(b > a)) return x >= b ? 1.0f : 0.0f;
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

glm::vec3 vec(const engine::Vec3& v) {
  return {v.x, v.y, v.z};
}

}  // namespace

// With the default limits, a slope of 24 degrees is half steep; at height 3 the high share is half
// of the remaining half, so the result is {0.25, 0.25, 0.5}.
glm::vec3 terrainWeights(const TerrainItem& t, float height, float slopeDegrees) {
  const float steep = smooth(t.steepFrom, t.steepTo, slopeDegrees);
  const float high = smooth(t.highFrom, t.highTo, height) * (1 - steep);
  return {1 - steep - high, high, steep};
}

namespace {

// The samples a chunk's edge runs through at a step: every `step` from `from`, and `to` itself
// (a last shorter step where the chunk does not divide evenly).
std::vector<int> stops(int from, int to, int step) {
  // From 0 to 10 by 4 gives 0, 4, 8, 10.
  std::vector<int> out;
  for (int i = from; i < to; i += step) out.push_back(i);
  out.push_back(to);
  return out;
}

}  // namespace

TerrainMesh makeTerrainMesh(const TerrainItem& t) {
  TerrainMesh m;
  const engine::Heightfield& f = *t.field;
  const std::size_t samples = f.heights.size();
  m.vertices.reserve(2 * samples);
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.columns; ++c) {
      const engine::Vec3 p = f.point(c, r);
      // A sample's normal: the average of the slopes on either side of it, each way.
      const float dx = f.spacingX(), dz = f.spacingZ();
      // At the border the missing neighbour is replaced by the sample itself, and the divisor
      // below shrinks to one spacing to match.
      const int c0 = std::max(c - 1, 0), c1 = std::min(c + 1, f.columns - 1);
      const int r0 = std::max(r - 1, 0), r1 = std::min(r + 1, f.rows - 1);
      const float sx = (f.at(c1, r) - f.at(c0, r)) / (static_cast<float>(c1 - c0) * dx);
      const float sz = (f.at(c, r1) - f.at(c, r0)) / (static_cast<float>(r1 - r0) * dz);
      const glm::vec3 n = glm::normalize(glm::vec3(-sx, 1, -sz));
      // Rounding can leave `n.y` slightly above 1, for which acos would give NaN.
      const float slope = glm::degrees(std::acos(std::clamp(n.y, -1.0f, 1.0f)));
      m.vertices.push_back({vec(p), n, terrainWeights(t, p.y, slope)});
    }
  const auto index = [&](int c, int r) {
    return static_cast<std::uint32_t>(static_cast<std::size_t>(r) * f.columns + c);
  };
  // The skirts' feet: each sample again, lowered by the chunk's whole height range and then some,
  // which reaches below any coarser neighbour's edge.
  float lowest = 0, highest = 0;
  if (samples) {
    const auto [lo, hi] = std::minmax_element(f.heights.begin(), f.heights.end());
    lowest = *lo;
    highest = *hi;
  }
  // The extra half metre gives skirts some depth even on a flat field.
  const float drop = highest - lowest + 0.5f;
  for (std::size_t i = 0; i < samples; ++i) {
    // A foot keeps its sample's normal and weights, so a skirt carries the same shading inputs as
    // the edge it hangs from.
    TerrainVertex v = m.vertices[i];
    v.position.y -= drop;
    m.vertices.push_back(v);
  }
  const auto foot = [&](std::uint32_t i) { return static_cast<std::uint32_t>(i + samples); };

  for (int r0 = 0; r0 + 1 < f.rows; r0 += kTerrainChunkCells)
    for (int c0 = 0; c0 + 1 < f.columns; c0 += kTerrainChunkCells) {
      // Neighbouring chunks share their edge samples: 70 columns make chunks over 0 to 32, 32 to
      // 64 and 64 to 69.
      const int c1 = std::min(c0 + kTerrainChunkCells, f.columns - 1);
      const int r1 = std::min(r0 + kTerrainChunkCells, f.rows - 1);
      TerrainChunk chunk;
      chunk.low = chunk.high = m.vertices[index(c0, r0)].position;
      // Taken over every ground sample, so the bounds hold for the coarser levels too, which use a
      // subset; the skirts' feet are not counted.
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
          chunk.low = glm::min(chunk.low, m.vertices[index(c, r)].position);
          chunk.high = glm::max(chunk.high, m.vertices[index(c, r)].position);
        }
      for (int lod = 0; lod < kTerrainLods; ++lod) {
        TerrainChunk::Range& range = chunk.lods[static_cast<std::size_t>(lod)];
        range.first = static_cast<std::uint32_t>(m.indices.size());
        const std::vector<int> cs = stops(c0, c1, 1 << lod), rs = stops(r0, r1, 1 << lod);
        for (std::size_t j = 0; j + 1 < rs.size(); ++j)
          for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
            if (lod == 0) {
              // The finest is the physics world's own triangles, so feet stand on what is drawn.
              for (int k = 0; k < 2; ++k) {
                int tri[3][2];
                f.cellTriangle(cs[i], rs[j], k, tri);
                for (const auto& v : tri) m.indices.push_back(index(v[0], v[1]));
              }
              continue;
            }
            // Both triangles share the diagonal from `b` to `c`.
            const std::uint32_t a = index(cs[i], rs[j]), b = index(cs[i], rs[j + 1]),
                                c = index(cs[i + 1], rs[j]), d = index(cs[i + 1], rs[j + 1]);
            m.indices.insert(m.indices.end(), {a, b, c, c, b, d});
          }
        range.surface = static_cast<std::uint32_t>(m.indices.size()) - range.first;
        // A skirt on each edge with a neighbour (the field's own border needs none).
        const auto hang = [&](std::uint32_t p, std::uint32_t q) {
          // The winding follows the grid from `p` to `q`, so skirts on opposite edges of a chunk
          // face the same way.
          m.indices.insert(m.indices.end(), {p, q, foot(p), foot(p), q, foot(q)});
        };
        for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
          if (r0 > 0) hang(index(cs[i], r0), index(cs[i + 1], r0));
          if (r1 < f.rows - 1) hang(index(cs[i], r1), index(cs[i + 1], r1));
        }
        for (std::size_t j = 0; j + 1 < rs.size(); ++j) {
          if (c0 > 0) hang(index(c0, rs[j]), index(c0, rs[j + 1]));
          if (c1 < f.columns - 1) hang(index(c1, rs[j]), index(c1, rs[j + 1]));
        }
        // Found by subtraction, so the ground must be written and counted before any skirt.
        range.skirt = static_cast<std::uint32_t>(m.indices.size()) - range.first - range.surface;
      }
      m.chunks.push_back(chunk);
    }
  return m;
}

std::vector<std::uint32_t> finestGround(const engine::Heightfield& f) {
  std::vector<std::uint32_t> out;
  // Six indices a cell; the clamps keep an empty field from giving a negative count.
  out.reserve(static_cast<std::size_t>(std::max(f.rows - 1, 0) * std::max(f.columns - 1, 0) * 6));
  for (int r = 0; r + 1 < f.rows; ++r)
    for (int c = 0; c + 1 < f.columns; ++c)
      for (int k = 0; k < 2; ++k) {
        int tri[3][2];
        f.cellTriangle(c, r, k, tri);
        for (const auto& v : tri)
          out.push_back(static_cast<std::uint32_t>(v[1] * f.columns + v[0]));
      }
  return out;
}

int terrainLod(float distance, float spacing) {
  // Written as negations so that a NaN distance or spacing also gives the finest level.
  if (!(spacing > 0) || !(distance > 60 * spacing)) return 0;
  // With 1 m cells, 61 m gives level 1, 130 m level 2 and 300 m level 3, where the clamp holds
  // anything farther.
  const int lod = 1 + static_cast<int>(std::floor(std::log2(distance / (60 * spacing))));
  return std::clamp(lod, 0, kTerrainLods - 1);
}

}  // namespace desktop
