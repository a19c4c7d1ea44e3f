#pragma once
// What an object looks like, apart from what it collides as: a built-in shape or a model file,
// with a material from content/materials. Data only: the engine stays headless and front-ends
// that draw read it.
#include <string>

#include "platform/engine/type_registry.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  // "box", "plane", "cylinder", "sphere", "capsule", "ramp", "car", or a model file path
  // (content-relative, ending in .gltf or .glb).
  std::string mesh = "box";
  Vec3 size{1, 1, 1};            // the shape's extent in local units (plane: x by z)
  Vec3 center;                   // offset of the shape's centre from the object
  Vec3 rotation;                 // extra Euler rotation of the shape, degrees
  std::string material;          // content/materials/<name>.json; empty: plain white
  Color color = Color::white();  // tint, multiplied with the material's colour
  bool castShadow = true;
};

}  // namespace engine
