#pragma once
// A scene's sky, ground and fog, data only; the first active one counts.
#include "platform/engine/type_registry.h"

namespace engine {

class SceneEnvironment : public Component {
 public:
  Color skyTop{0.30f, 0.48f, 0.72f, 1};
  Color skyHorizon{0.70f, 0.78f, 0.86f, 1};
  Color ground{0.24f, 0.26f, 0.22f, 1};  // below the horizon, where nothing is drawn
  Color fogColor{0.70f, 0.78f, 0.86f, 1};
  float fogStart = 40;  // metres; fog is off when fogEnd <= fogStart
  float fogEnd = 220;
  // Colliders of objects that have no MeshRenderer of their own or below them are drawn in a
  // plain look, so undressed scenes stay playable.
  bool standIns = true;
};

}  // namespace engine
