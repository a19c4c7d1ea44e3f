#pragma once
// Characters of one side that stand near each other when the level starts fight as a squad:
// what one sees the others learn, each has a role once they engage (one suppresses, one slips
// round the enemy's side, the rest hold from cover), and when most of them have fallen the rest
// fall back. The registry forms them and keeps them; the behaviours read and act on them.
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {
class Object;
}

namespace kit {

class NPCAI;

enum class SquadRole { None, Suppress, Flank, Hold };

struct Squad {
  std::vector<engine::Ref<NPCAI>> members;
  int founded = 0;            // members it started with
  bool engaged = false;       // roles are handed out
  engine::Vec3 front;         // from the squad toward the enemy when it engaged (ground plane)
  engine::Vec3 centre;        // where it stood then
  bool retreating = false;    // it has lost most of its members
  float lastCallout = -1000;  // one callout at a time for the whole squad
  float lastShared = -1000;   // game time a sighting was last passed round

  int living() const;
};

}  // namespace kit
