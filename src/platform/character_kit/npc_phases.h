#pragma once
// A tougher character's stages, for a boss: as its hit points fall to given shares of its
// maximum it enters one phase after the other, and each phase may make its attack faster and
// harder, send it to a new point to fight from, and switch on an object (a group of guards it
// calls). When it dies it switches objects on (a hint) and tells others (a gate's Door:
// "Open"). A health bar on the HUD shows its hit points while it fights.
//
// Phase n (1-based) begins once the hit points are at or below `thresholds[n - 1]` ×
// `maxHitPoints`; the shares fall from one phase to the next. The per-phase lists
// (`fireRateScale`, `damageScale`, `coverPoints`, `activate`) hold one entry a phase and may be
// shorter: a phase with no entry changes nothing of that kind. Scales apply to the attack's
// values as they stood when the character started, so phases do not compound.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/widgets/image.h"

namespace kit {

class NPCAI;
class NPCAttack;

class NPCPhases : public engine::Component {
 public:
  float maxHitPoints = 0;                 // 0: the character's hit points when it starts
  std::vector<float> thresholds;          // shares of maxHitPoints, falling, each in (0, 1]
  std::vector<float> fireRateScale;       // per phase: times the pauses; 0.5 fires twice as fast
  std::vector<float> damageScale;         // per phase: times the damage of a shot or blow
  std::vector<engine::Vec3> coverPoints;  // per phase: walks there and fights from it
  std::vector<engine::Ref<engine::Object>> activate;         // per phase: switched on (null: none)
  std::vector<engine::Ref<engine::Object>> activateOnDeath;  // switched on when it dies
  std::vector<engine::Ref<engine::Object>> notifyOnDeath;    // told `deathMessage` then
  std::string deathMessage = "Open";                         // an operation of theirs
  engine::Ref<engine::Image> healthBar;                      // fill: hit points ÷ maxHitPoints
  engine::Ref<engine::Object> healthDisplay;  // shown while it fights, gone once it dies

  int phase = 0;         // the phase it is in (0: none yet), read only
  bool died = false;     // its death has been passed on
  bool engaged = false;  // it has begun to fight: the health display is up

  void start() override;
  void update() override;

  // The phase for `hitPoints` of `maximum`: how many of the falling shares the hit points have
  // come down to. A maximum of 0 or less counts as phase 0.
  static int phaseFor(float hitPoints, float maximum, const std::vector<float>& thresholds);
  // The reason the fields cannot work, or empty when they can.
  std::string problem() const;

 private:
  void capture(NPCAttack& attack);
  void enter(int next, NPCAI& self);
  void apply(int n, NPCAI& self);
  void passOnDeath();
  void showBar(float fraction);

  engine::Ref<NPCAI> self_;
  engine::Ref<NPCAttack> attack_;
  bool captured_ = false;
  // The attack's values at start, which the scales apply to.
  float baseFireRate_ = 0;
  float baseBurstPause_ = 0;
  float baseReaction_ = 0;
  float baseMeleeRate_ = 0;
  float baseDamage_ = 0;
};

}  // namespace kit
