#pragma once
// A trap the player sets and clears by using it (the message "ActivateObject"). Once armed, the
// first body with something damageable that enters its trigger volume takes `damage` and
// springs it; the player sets off only a trap that `hurtsPlayer`. The use message comes from
// the usable collider the player aims at, which may be a child of the trap's object; the
// volume is a trigger collider on the trap's own object.
#include "platform/engine/asset.h"
#include "platform/engine/collider.h"
#include "platform/engine/component.h"

namespace kit {

class Trap : public engine::Component {
 public:
  bool armed = false;
  float damage = 100;
  bool hurtsPlayer = false;
  bool rearms = false;  // stays armed after springing
  int timesSprung = 0;
  engine::AudioClip armSound{"world/trap_arm"};
  engine::AudioClip springSound{"world/trap_spring"};

  void ActivateObject();
  void onTriggerEnter(engine::Collider& other) override;

 private:
  void play(const engine::AudioClip& clip);
};

}  // namespace kit
