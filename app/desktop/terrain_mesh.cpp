#include "terrain_mesh.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

float smooth(float a, float b, float x) {
  if (!(b > a)) return x >= b ? 1.0f : 0.0f;
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

glm::vec3 vec(const engine::Vec3& v) {
  return {v.x, v.y, v.z};
}

}  // namespace

glm::vec3 terrainWeights(const TerrainItem& t, float height, float slopeDegrees) {
  const float steep = smooth(t.steepFrom, t.steepTo, slopeDegrees);
  const float high = smooth(t.highFrom, t.highTo, height) * (1 - steep);
  return {1 - steep - high, high, steep};
}

TerrainMesh makeTerrainMesh(const TerrainItem& t) {
  TerrainMesh m;
  const engine::Heightfield& f = *t.field;
  m.vertices.reserve(f.heights.size());
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.columns; ++c) {
      const engine::Vec3 p = f.point(c, r);
      // A sample's normal: the average of the slopes on either side of it, each way.
      const float dx = f.spacingX(), dz = f.spacingZ();
      const int c0 = std::max(c - 1, 0), c1 = std::min(c + 1, f.columns - 1);
      const int r0 = std::max(r - 1, 0), r1 = std::min(r + 1, f.rows - 1);
      const float sx = (f.at(c1, r) - f.at(c0, r)) / (static_cast<float>(c1 - c0) * dx);
      const float sz = (f.at(c, r1) - f.at(c, r0)) / (static_cast<float>(r1 - r0) * dz);
      const glm::vec3 n = glm::normalize(glm::vec3(-sx, 1, -sz));
      const float slope = glm::degrees(std::acos(std::clamp(n.y, -1.0f, 1.0f)));
      m.vertices.push_back({vec(p), n, terrainWeights(t, p.y, slope)});
    }
  m.indices.reserve(static_cast<std::size_t>((f.rows - 1) * (f.columns - 1) * 6));
  for (int r = 0; r + 1 < f.rows; ++r)
    for (int c = 0; c + 1 < f.columns; ++c)
      for (int k = 0; k < 2; ++k) {
        int tri[3][2];
        f.cellTriangle(c, r, k, tri);
        for (const auto& v : tri)
          m.indices.push_back(static_cast<std::uint32_t>(v[1] * f.columns + v[0]));
      }
  return m;
}

}  // namespace desktop
