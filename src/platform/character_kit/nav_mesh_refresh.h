#pragma once
// Refreshes the scene's navmesh where its object's colliders stand each time the object becomes
// active: for geometry a level reveals during play (a house that appears), so characters and
// the bot find their way round it. Only the tiles under it are built again, one a frame (see
// engine::Navigation::refresh). Place it on an object that is inactive when the scene loads;
// the load builds the rest.
#include "platform/engine/engine.h"

namespace kit {

class NavMeshRefresh : public engine::Component {
 public:
  int rebuilds = 0;  // how many times it has asked for a refresh

  void onEnable() override;
  void lateUpdate() override;

 private:
  bool pending_ = false;
};

}  // namespace kit
