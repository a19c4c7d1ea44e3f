#pragma once
// A deadly object: every time the player's body runs into it, it deals a heavy blow through the
// character's health, pushing the player back against its facing. It does not end the level.
#include "platform/engine/component.h"

namespace game {

class deathcall : public engine::Component {
 public:
  int m_DamageAmount = 1000;   // per contact
  float m_ImpactForce = 5.0f;  // strength of the push

  void onCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
