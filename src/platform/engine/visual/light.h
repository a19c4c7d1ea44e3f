#pragma once
// A light of the scene, data only. A sun shines along its object's forward axis from far
// away; ambient light fills every face evenly; point and spot lights fall off to nothing at
// `range`, a spot within `spotAngle` degrees of its forward axis.
#include <string>

#include "platform/engine/type_registry.h"

namespace engine {

class Light : public Component {
 public:
  std::string kind = "sun";  // "sun", "ambient", "point" or "spot"
  Color color = Color::white();
  float intensity = 1;
  float range = 10;      // point and spot
  float spotAngle = 45;  // spot: full cone angle in degrees
};

}  // namespace engine
