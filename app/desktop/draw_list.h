#pragma once
// Which of a frame's items are drawn, in what order and with which lamps: items outside the view
// are left out, the rest come nearest first, each with the point and spot lights that reach it,
// so that a software rasterizer shades as few pixels, with as few lights, as it can. No GL here.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "scene_view.h"

namespace desktop {

// A sphere around everything an item covers.
struct Bounds {
  glm::vec3 centre{0};
  float radius = 0;
};

// The built-in shapes fit the unit cube, so the cube's corners moved by the transform bound them.
Bounds boundsOf(const glm::mat4& transform);

class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  // False only when the sphere is wholly outside one of the six planes.
  bool sees(const Bounds& b) const;

 private:
  std::array<glm::vec4, 6> planes_{};
};

// Whether a point or spot light can fall on anything inside the sphere: within its range, and
// for a spot, not wholly behind it or outside its cone.
bool reaches(const LightSource& light, const Bounds& b);

// One draw: an item, or a piece of a large box or plane that lamps reach (so each piece is shaded
// only with the few lamps near it).
struct Drawn {
  const DrawItem* item = nullptr;
  glm::mat4 transform{1};  // of the piece drawn, a unit shape like the item's
  // Where the piece's unit cube lies in the item's: item-local = piece-local * scale + offset.
  glm::vec3 pieceScale{1}, pieceOffset{0};
  float distance = 0;             // from the eye to the piece's centre
  std::uint32_t vertexLamps = 0;  // bit i: lights[i] reaches it, lit per vertex (small things)
  std::uint32_t pixelLamps = 0;   // bit i: lights[i] reaches it, lit per pixel (large faces)
  bool bakedLamps = false;        // a lamp of the level's baked light reaches it (the renderer's)
};

// Things smaller than this across are lit by lamps per vertex; it does not show on them.
constexpr float kVertexLampSize = 3.0f;
// Boxes and planes that lamps reach are cut into pieces of at most this, at most kMostPieces of
// them.
constexpr float kPieceSize = 10.0f;
constexpr int kMostPieces = 64;

// The mesh shader's variants: what a surface needs and nothing more. The low bits say what it
// does; the lamps lit per vertex and per pixel are counted above them (loops of fixed length
// unroll).
namespace MeshVariant {
enum : int {
  Textured = 1,
  Curved = 2,  // textured, with the projection chosen per pixel
  Lit = 4,
  Fog = 8,
  Relief = 16,      // textured with a relief: the sun and sky lit per pixel off its normals
  Baked = 32,       // the level's baked light scales the sun and sky...
  BakedLamps = 64,  // ...and adds its lamps, where one of them reaches
  LampUnit = 128,   // times (vertex lamps + pixel lamps * (kMaxLights + 1))
  Count = LampUnit * (static_cast<int>(SceneLights::kMaxLights) + 1) *
          (static_cast<int>(SceneLights::kMaxLights) + 1)
};
}  // namespace MeshVariant

// The variant that draws `d`; `textured` when its picture is loaded, `relief` when the picture
// has a relief too (flat faces only use it), `fog` when the pass fogs, `flatFaces` when its model
// is all flat faces (facesFlat), so is drawn as a box's are. At most SceneLights::kMaxLights lamps
// in all, the nearest kept.
int meshVariant(const Drawn& d, bool textured, bool fog, bool relief = false,
                bool flatFaces = false);
int vertexLampsOf(int variant);
int pixelLampsOf(int variant);

// `items` seen through `viewProjection`, nearest `eye` first; `lights` are at most 32.
std::vector<Drawn> drawList(const std::vector<DrawItem>& items, const glm::mat4& viewProjection,
                            glm::vec3 eye, const std::vector<LightSource>& lights);

}  // namespace desktop
