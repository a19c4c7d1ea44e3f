#pragma once
// How a character is drawn: the people's model (or a skinned model file of its own), its parts
// in these colours, animated as CharacterAnimator says; a model file without a skeleton stands
// unposed (lying once dead), tinted by `shirt`. Data only; front-ends draw it.
#include <string>

#include "platform/engine/engine.h"

namespace kit {

class CharacterLook : public engine::Component {
 public:
  std::string model;  // a .gltf/.glb path under content/resources; empty: the people's model
  float height = 1.8f;
  engine::Color skin{0.85f, 0.68f, 0.55f, 1};
  engine::Color shirt{0.30f, 0.36f, 0.24f, 1};
  engine::Color trousers{0.22f, 0.25f, 0.18f, 1};
  engine::Color boots{0.12f, 0.11f, 0.10f, 1};
  engine::Color helmet{0.26f, 0.30f, 0.20f, 1};
  bool wearsHelmet = true;
  bool carriesRifle = true;
  float runSpeed = 4;  // metres per second from which it runs rather than walks
};

}  // namespace kit
