#pragma once
// The third-person character's health: blows lower it, each with a push. A free rigid body on
// the object takes the push as an impulse; a kinematic character body is shoved along instead,
// its push speed dying away with `pushDrag`. At 0 the character is dead and takes no more blows;
// with `killsPlayer` set, a first-person player on the same object dies with it (a level whose
// hazards hit through this health, such as a road's wrecks, fails when they kill).
#include "platform/engine/collider.h"
#include "platform/engine/component.h"

namespace third_person {

class ThirdPersonHealth : public engine::Component {
 public:
  float health = 100;
  float mass = 1;            // a push of force F gives a character body F / mass metres per second
  float pushDrag = 4;        // per second: the share of the push speed lost each second
  bool killsPlayer = false;  // at 0 the first-person player on this object dies too

  // Lowers the health by `amount` and pushes the body by `force`. `position` is where the blow
  // came from, `attacker` what dealt it, `hitObject` the part of the character it struck.
  void damage(float amount, const engine::Vec3& position, const engine::Vec3& force,
              engine::Object* attacker, engine::Object* hitObject);
  bool alive() const { return health > 0; }
  engine::Vec3 pushVelocity() const { return push_; }
  engine::Object* lastAttacker() const { return lastAttacker_.get(); }

  void fixedUpdate() override;

 private:
  void push(const engine::Vec3& force);
  void killPlayer(engine::Object* attacker);

  engine::Vec3 push_;
  engine::Ref<engine::Object> lastAttacker_;
};

}  // namespace third_person
