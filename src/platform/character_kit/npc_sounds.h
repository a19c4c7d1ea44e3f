#pragma once
// The voice and gun of a non-player character: its shots, the call when it notices the player,
// its pain and its death, heard from where it stands. Pain and death play by themselves: it
// watches the hit points of the NPCAI on its object. NPCAttack calls Shot() for each shot and
// NPCBehavior calls Alert() as the character turns alert; the squad's callouts (reloading,
// flanking, man down) and the call when it starts searching are the combat code's too. On the
// object's AudioSource when it has one (its range), else where it stands. A clip the content
// lacks is simply not heard.
#include "platform/engine/asset.h"
#include "platform/engine/engine.h"

namespace kit {

class NPCAI;

class NPCSounds : public engine::Component {
 public:
  engine::AudioClip shotSound{"npc/fire"};
  engine::AudioClip alertSound{"npc/alert"};
  engine::AudioClip painSound{"npc/pain"};
  engine::AudioClip deathSound{"npc/die"};
  engine::AudioClip reloadCallout{"npc/callout_reload"};
  engine::AudioClip flankCallout{"npc/callout_flank"};
  engine::AudioClip manDownCallout{"npc/callout_mandown"};
  engine::AudioClip searchSound{"npc/search"};
  float painInterval = 0.6f;  // seconds of game time between pain sounds

  void start() override;
  void update() override;

  void Shot();
  void Alert();
  void Reloading();
  void Flanking();
  void ManDown();
  void Searching();

 private:
  engine::Ref<NPCAI> npc_;
  float lastHitPoints_ = 0;
  float lastPain_ = -10;
  bool dead_ = false;
};

}  // namespace kit
