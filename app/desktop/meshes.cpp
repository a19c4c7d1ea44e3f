/*
 * Builds the built-in shapes as indexed triangle lists, with a position, a normal and a texture
 * coordinate per vertex. Flat-sided shapes are put together from single quads and triangles, round
 * ones by turning a profile about the y axis, and the car from moved copies of a box and a
 * cylinder. Triangles are wound so that the cross product (second - first) x (third - first)
 * points out of the shape, and new builders must keep to that. `makeShape` picks the builder for
 * an enum value, which `shapeByName` finds from text.
 */
#include "meshes.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace desktop {
namespace {

constexpr float kPi = 3.14159265f;

// One flat quad, corners counter-clockwise seen from where `n` points.
void quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  // Indices count from the vertices already there: a box's second quad has base 4 and adds 4, 5, 6
  // and 4, 6, 7. Each call makes its own corners, so neighbouring faces share none and edges stay
  // sharp.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {1, 1}});
  m.vertices.push_back({d, n, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The normal is taken as given, so the caller must pass one that agrees with the corners' order.
void triangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// A surface of revolution around y from a profile of (radius, y) points, bottom to top.
MeshData lathe(const std::vector<glm::vec2>& profile, int segments) {
  MeshData m;
  const int rows = static_cast<int>(profile.size());
  for (int r = 0; r < rows; ++r) {
    // The profile's own slope gives the normal's tilt.
    const glm::vec2 prev = profile[static_cast<std::size_t>(std::max(r - 1, 0))];
    const glm::vec2 next = profile[static_cast<std::size_t>(std::min(r + 1, rows - 1))];
    const glm::vec2 along = next - prev;
    // A quarter turn of the slope points outward: a wall rising as (0, 1) gives (1, 0), and a
    // profile running inward as (-1, 0) gives (0, 1), straight up. This relies on the profile
    // running bottom to top.
    glm::vec2 out{along.y, -along.x};
    // A repeated or lone point has no slope, and normalising zero would divide by zero.
    if (glm::length(out) < 1e-6f) out = {1, 0};
    out = glm::normalize(out);
    // One column more than `segments`: the last lies on the first, so u can reach 1 at the seam
    // instead of running back to 0.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(a), sn = std::sin(a);
      const glm::vec2 p = profile[static_cast<std::size_t>(r)];
      m.vertices.push_back({{p.x * c, p.y, p.x * sn},
                            {out.x * c, out.y, out.x * sn},
                            {static_cast<float>(s) / static_cast<float>(segments), p.y + 0.5f}});
    }
  }
  const auto w = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r + 1 < static_cast<std::uint32_t>(rows); ++r)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // a and b are neighbours in row r, c and d stand above them in the next row. With 16
      // segments w is 17, so the first cell of row 1 is 17, 18, 34, 35.
      const std::uint32_t a = r * w + s, b = a + 1, c = a + w, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

// A fan around a centre vertex. The rim gets its own vertices because its normal differs from that
// of the side it closes.
void disc(MeshData& m, float y, float radius, int segments, bool up) {
  const glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                          n,
                          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    const std::uint32_t a = centre + 1 + s, b = a + 1;
    // The rim runs the opposite way round when seen from below, so the corner order depends on the
    // facing.
    if (up)
      m.indices.insert(m.indices.end(), {centre, b, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, b});
  }
}

}  // namespace

// `other` must be a different mesh, since it is walked while this one grows, and `transform` must
// be invertible.
void MeshData::append(const MeshData& other, const glm::mat4& transform) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // The inverse transpose keeps normals upright on the surface under uneven scaling: with scale
  // (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is made unit length.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  for (const MeshVertex& v : other.vertices)
    vertices.push_back({glm::vec3(transform * glm::vec4(v.position, 1)),
                        glm::normalize(normalMatrix * v.normal), v.uv});
  for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

// The match is exact, case included; `out` is left untouched on false.
bool shapeByName(std::string_view name, Shape& out) {
  struct Entry {
    std::string_view name;
    Shape shape;
  };
  static constexpr Entry kShapes[] = {
      {"box", Shape::Box},       {"plane", Shape::Plane},     {"cylinder", Shape::Cylinder},
      {"sphere", Shape::Sphere}, {"capsule", Shape::Capsule}, {"ramp", Shape::Ramp},
      {"car", Shape::Car},
  };
  for (const Entry& e : kShapes)
    if (e.name == name) {
      out = e.shape;
      return true;
    }
  return false;
}

MeshData makeBox() {
  MeshData m;
  const float h = 0.5f;
  quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

MeshData makePlane() {
  MeshData m;
  quad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
  return m;
}

MeshData makeCylinder(int segments) {
  MeshData m = lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, segments);
  // The side's normals are horizontal whatever the two-point profile says.
  for (MeshVertex& v : m.vertices)
    v.normal = glm::normalize(glm::vec3(v.position.x, 0, v.position.z));
  // The discs come after the loop above, which would turn their normals sideways.
  disc(m, 0.5f, 0.5f, segments, true);
  disc(m, -0.5f, 0.5f, segments, false);
  return m;
}

MeshData makeSphere(int segments, int rings) {
  std::vector<glm::vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    // Runs from the south pole to the north: with 10 rings, r = 5 gives angle 0 and the equator
    // point (0.5, 0).
    const float a = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
  }
  MeshData m = lathe(profile, segments);
  // On a sphere about the origin the position is itself the normal's direction, which is exact
  // where the lathe only estimates from neighbouring rows.
  for (MeshVertex& v : m.vertices)
    if (glm::length(v.position) > 1e-6f) v.normal = glm::normalize(v.position);
  return m;
}

MeshData makeCapsule(int segments, int rings) {
  // Hemispheres of radius 0.25 (half the width) on a straight part, 1 unit tall in all.
  const float r = 0.25f, reach = 0.5f - r;
  std::vector<glm::vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float a = -kPi / 2 + kPi / 2 * static_cast<float>(i) / static_cast<float>(rings);
    // The ends are 0.5 in radius but only 0.25 high, so they become true hemispheres when the
    // shape is scaled twice as tall as wide, as 1 by 2 by 1.
    profile.push_back({2 * r * std::cos(a), -reach + r * std::sin(a)});
  }
  // The first row here has the radius of the last row above and lies 0.5 higher; the strip the
  // lathe puts between them is the straight part.
  for (int i = 0; i <= rings; ++i) {
    const float a = kPi / 2 * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({2 * r * std::cos(a), reach + r * std::sin(a)});
  }
  return lathe(profile, segments);
}

MeshData makeRamp() {
  MeshData m;
  const float h = 0.5f;
  // The slope climbs along (0, 1, 1), and (0, 1, -1) is the upward direction at right angles to
  // it.
  const glm::vec3 slope = glm::normalize(glm::vec3(0, 1, -1));
  quad(m, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}, slope);
  quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  triangle(m, {h, -h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  triangle(m, {-h, -h, h}, {-h, h, h}, {-h, -h, -h}, {-1, 0, 0});
  return m;
}

MeshData makeCar() {
  MeshData m;
  const MeshData box = makeBox();
  const MeshData wheel = makeCylinder(12);
  auto place = [](glm::vec3 at, glm::vec3 size) {
    return glm::scale(glm::translate(glm::mat4(1), at), size);
  };
  // Lower body, cabin and bumpers; the unit is the car's length.
  m.append(box, place({0, -0.12f, 0}, {0.45f, 0.18f, 0.96f}));
  m.append(box, place({0, 0.08f, -0.06f}, {0.40f, 0.2f, 0.5f}));
  m.append(box, place({0, -0.18f, 0.48f}, {0.47f, 0.06f, 0.04f}));
  m.append(box, place({0, -0.18f, -0.48f}, {0.47f, 0.06f, 0.04f}));
  for (float x : {-0.23f, 0.23f})
    for (float z : {-0.32f, 0.32f}) {
      glm::mat4 t = glm::translate(glm::mat4(1), {x, -0.27f, z});
      // The matrices act last to first: the cylinder is scaled to a disc 0.08 thick, its axis is
      // turned from y to x, and then it is moved to its corner.
      t = glm::rotate(t, kPi / 2, {0, 0, 1});
      m.append(wheel, glm::scale(t, {0.2f, 0.08f, 0.2f}));
    }
  return m;
}

// Compares the second and third corner with the first; 0.9999 allows about 0.8 degrees. Normals
// must be unit length, and an empty mesh counts as flat.
bool facesFlat(const MeshData& m) {
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3& n = m.vertices[m.indices[i]].normal;
    for (std::size_t k : {i + 1, i + 2})
      if (glm::dot(m.vertices[m.indices[k]].normal, n) < 0.9999f) return false;
  }
  return true;
}

MeshData makeShape(Shape s) {
  switch (s) {
    case Shape::Box:
      return makeBox();
    case Shape::Plane:
      return makePlane();
    case Shape::Cylinder:
      return makeCylinder();
    case Shape::Sphere:
      return makeSphere();
    case Shape::Capsule:
      return makeCapsule();
    case Shape::Ramp:
      return makeRamp();
    case Shape::Car:
    case Shape::Count:
      break;
  }
  // Car, Count and values outside the enum all end here, so a mesh always comes back.
  return makeCar();
}

}  // namespace desktop
