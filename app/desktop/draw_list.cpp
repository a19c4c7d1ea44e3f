#include "draw_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace desktop {

Bounds boundsOf(const glm::mat4& m) {
  // The farthest corner: the longest of the cube's four diagonals, sheared or not.
  const glm::vec3 a(m[0]), b(m[1]), c(m[2]);
  const float longest = std::max(std::max(glm::length(a + b + c), glm::length(a + b - c)),
                                 std::max(glm::length(a - b + c), glm::length(-a + b + c)));
  return {glm::vec3(m[3]), 0.5f * longest};
}

Frustum::Frustum(const glm::mat4& vp) {
  // Each plane is a sum or difference of the matrix's last row and another (clip space bounds).
  const glm::vec4 r0{vp[0][0], vp[1][0], vp[2][0], vp[3][0]};
  const glm::vec4 r1{vp[0][1], vp[1][1], vp[2][1], vp[3][1]};
  const glm::vec4 r2{vp[0][2], vp[1][2], vp[2][2], vp[3][2]};
  const glm::vec4 r3{vp[0][3], vp[1][3], vp[2][3], vp[3][3]};
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (glm::vec4& p : planes_) {
    const float n = glm::length(glm::vec3(p));
    if (n > 0) p /= n;
  }
}

bool Frustum::sees(const Bounds& b) const {
  for (const glm::vec4& p : planes_)
    if (glm::dot(glm::vec3(p), b.centre) + p.w < -b.radius) return false;
  return true;
}

bool reaches(const LightSource& l, const Bounds& b) {
  const glm::vec3 d = b.centre - l.position;
  const float dist = glm::length(d);
  if (dist > l.range + b.radius) return false;
  if (l.cosHalfAngle < -1 || dist <= b.radius) return true;  // a point light, or around the lamp
  // The sphere is out of the cone when the angle to its centre exceeds the cone's half angle by
  // more than the angle the sphere spans.
  const float toCentre = std::acos(std::clamp(glm::dot(d / dist, l.direction), -1.0f, 1.0f));
  const float half = std::acos(std::clamp(l.cosHalfAngle, -1.0f, 1.0f));
  return toCentre <= half + std::asin(std::min(b.radius / dist, 1.0f));
}

namespace {

constexpr int kLampSlots = static_cast<int>(SceneLights::kMaxLights) + 1;

// The lowest `most` bits set in `mask`.
std::uint32_t lowest(std::uint32_t mask, int most) {
  std::uint32_t out = 0;
  for (int n = 0; mask && n < most; ++n) {
    const std::uint32_t bit = mask & (~mask + 1);
    out |= bit;
    mask &= ~bit;
  }
  return out;
}

bool flatShape(const DrawItem& item) {
  // A model's faces go every way.
  return item.model.empty() &&
         (item.shape == Shape::Box || item.shape == Shape::Plane || item.shape == Shape::Ramp);
}

void addLamps(Drawn& d, const Bounds& b, const std::vector<LightSource>& lights) {
  if (d.item->material.unlit) return;
  std::uint32_t reached = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(lights.size(), 32); ++i)
    if (reaches(lights[i], b)) reached |= 1u << i;
  // The lights come nearest first, so the lowest bits are the ones to keep.
  reached = lowest(reached, static_cast<int>(SceneLights::kMaxLights));
  if (2 * b.radius < kVertexLampSize)
    d.vertexLamps = reached;
  else
    d.pixelLamps = reached;
}

}  // namespace

int meshVariant(const Drawn& d, bool textured, bool fog, bool relief, bool flatFaces) {
  const DrawItem& item = *d.item;
  int v = fog ? MeshVariant::Fog : 0;
  if (textured) {
    v |= MeshVariant::Textured;
    // Flat faces keep one projection across a triangle; round ones do not.
    if (!flatShape(item) && !flatFaces) v |= MeshVariant::Curved;
  }
  if (!item.material.unlit) {
    v |= MeshVariant::Lit;
    if (relief && (v & MeshVariant::Textured) && !(v & MeshVariant::Curved))
      v |= MeshVariant::Relief;
    const int vertex = std::popcount(d.vertexLamps), pixel = std::popcount(d.pixelLamps);
    v += (vertex + pixel * kLampSlots) * MeshVariant::LampUnit;
  }
  return v;
}

int vertexLampsOf(int variant) {
  return variant / MeshVariant::LampUnit % kLampSlots;
}

int pixelLampsOf(int variant) {
  return variant / MeshVariant::LampUnit / kLampSlots;
}

std::vector<Drawn> drawList(const std::vector<DrawItem>& items, const glm::mat4& viewProjection,
                            glm::vec3 eye, const std::vector<LightSource>& lights) {
  const Frustum frustum(viewProjection);
  std::vector<Drawn> out;
  out.reserve(items.size());
  for (const DrawItem& item : items) {
    const Bounds b = boundsOf(item.transform);
    if (!frustum.sees(b)) continue;
    Drawn d;
    d.item = &item;
    d.transform = item.transform;
    d.distance = glm::length(b.centre - eye);
    addLamps(d, b, lights);
    const glm::vec3 size{glm::length(glm::vec3(item.transform[0])),
                         glm::length(glm::vec3(item.transform[1])),
                         glm::length(glm::vec3(item.transform[2]))};
    const bool large = glm::max(size.x, glm::max(size.y, size.z)) > kPieceSize;
    const bool cuttable =
        item.model.empty() && (item.shape == Shape::Box || item.shape == Shape::Plane);
    if (!d.pixelLamps || !large || !cuttable) {
      out.push_back(d);
      continue;
    }
    // A large box or plane that lamps reach: in pieces, each in view shaded only by the lamps near
    // it.
    glm::ivec3 cuts;
    float piece = kPieceSize;
    do {
      for (int k = 0; k < 3; ++k)
        cuts[k] = std::max(1, static_cast<int>(std::ceil(size[k] / piece - 1e-3f)));
      if (item.shape == Shape::Plane) cuts.y = 1;  // it has no depth to cut
      piece *= 1.25f;
    } while (cuts.x * cuts.y * cuts.z > kMostPieces);
    const glm::vec3 scale = 1.0f / glm::vec3(cuts);
    for (int x = 0; x < cuts.x; ++x)
      for (int y = 0; y < cuts.y; ++y)
        for (int z = 0; z < cuts.z; ++z) {
          Drawn part = d;
          part.pieceScale = scale;
          part.pieceOffset = (glm::vec3(x, y, z) + 0.5f) * scale - 0.5f;
          part.transform = item.transform * glm::translate(glm::mat4(1), part.pieceOffset) *
                           glm::scale(glm::mat4(1), scale);
          const Bounds pb = boundsOf(part.transform);
          if (!frustum.sees(pb)) continue;
          part.distance = glm::length(pb.centre - eye);
          part.vertexLamps = part.pixelLamps = 0;
          addLamps(part, pb, lights);
          out.push_back(part);
        }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Drawn& a, const Drawn& b) { return a.distance < b.distance; });
  return out;
}

}  // namespace desktop
