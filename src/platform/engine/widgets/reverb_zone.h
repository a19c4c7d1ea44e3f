#pragma once
// How the place answers a sound: where the listener is inside a zone, what the world plays
// there gets that place's reverberation (a room's short ring, a hall's long one, the open air's
// faint echo). A zone of radius 0 covers the whole scene; where zones overlap the smallest one
// that holds the listener wins. Flat sounds (interface, music) stay dry. See docs/audio.md.
#include <string>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"

namespace engine {

class ReverbZone : public Component {
 public:
  std::string preset = "outdoors";  // outdoors, room or hall
  float radius = 0;                 // metres around the object; 0: everywhere

  void awake() override;  // tells of a preset it does not know
  void onEnable() override;
  void onDisable() override;
  Reverb reverb() const;
};

}  // namespace engine
