#pragma once
// The built-in shapes as triangle lists, made once: each fits the unit cube centred on the
// origin (x right, y up, z ahead), so a model matrix scales it to the size asked for. Normals
// point out of the shape. No GL here, so the shapes can be tested without a display.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles

  // Appends `other` moved by `transform` (normals by its rotation part).
  void append(const MeshData& other, const glm::mat4& transform);
};

enum class Shape { Box, Plane, Cylinder, Sphere, Capsule, Ramp, Car, Count };

// The shape a MeshRenderer's `mesh` names; false for anything else (a model file).
bool shapeByName(std::string_view name, Shape& out);

MeshData makeBox();
MeshData makePlane();  // y = 0, facing up
MeshData makeCylinder(int segments = 16);
MeshData makeSphere(int segments = 16, int rings = 10);
// Radius 0.5 across, ends rounded within the unit height.
MeshData makeCapsule(int segments = 16, int rings = 8);
// A wedge: full height at z = +0.5, nothing at z = -0.5, so one walks up it going ahead.
MeshData makeRamp();
// A small car of boxes and wheels, body along z, 1 unit long (scaled to a real car by size).
MeshData makeCar();
MeshData makeShape(Shape s);

// Every triangle's corners share one normal: a mesh of flat faces (the props' models), which the
// renderer may texture and light as it does a box's faces.
bool facesFlat(const MeshData& m);

}  // namespace desktop
