/*
 * Plays a character's sounds from two sources: update() watches the NPCAI for lost hit points and
 * death, while the named calls play their clip as soon as they are made. start() takes the first
 * reading, so damage or death that precedes it stays silent.
 */
#include "platform/character_kit/npc_sounds.h"
#include "platform/engine/type_registry.h"

#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/npc_ai.h"

namespace kit {

void NPCSounds::start() {
  npc_ = getComponent<NPCAI>();
  if (NPCAI* n = npc_.get()) {
    lastHitPoints_ = n->hitPoints;
    dead_ = n->dead();
  }
}

// Hit points only fall from hits, so a fall since the last frame is a hit heard once.
void NPCSounds::update() {
  NPCAI* n = npc_.get();
  if (!n || dead_) return;
  // Death is tested before pain, so a killing blow plays only the death sound; dead_ then ends all
  // later updates.
  if (n->dead()) {
    dead_ = true;
    playSound(*this, deathSound);
  } else if (n->hitPoints < lastHitPoints_ && engine().now() >= lastPain_ + painInterval) {
    lastPain_ = engine().now();
    playSound(*this, painSound);
  }
  // Stored even when the interval kept the pain silent, so that hit is dropped, not heard late.
  // With painInterval 0.6, hits at 10.0 and 10.3 give one sound, and the next needs a fresh fall
  // after the interval.
  lastHitPoints_ = n->hitPoints;
}

void NPCSounds::Shot() {
  playSound(*this, shotSound);
}

void NPCSounds::Alert() {
  playSound(*this, alertSound);
}

void NPCSounds::Reloading() {
  playSound(*this, reloadCallout);
}

void NPCSounds::Flanking() {
  playSound(*this, flankCallout);
}

void NPCSounds::ManDown() {
  playSound(*this, manDownCallout);
}

void NPCSounds::Searching() {
  playSound(*this, searchSound);
}

void registerNpcSounds(engine::TypeRegistry& registry) {
  registry.add<NPCSounds>("NPCSounds", [](auto& t) {
    t.field("shotSound", &NPCSounds::shotSound);
    t.field("alertSound", &NPCSounds::alertSound, "when it notices the player");
    t.field("painSound", &NPCSounds::painSound);
    t.field("deathSound", &NPCSounds::deathSound);
    t.field("reloadCallout", &NPCSounds::reloadCallout, "called out as it starts reloading");
    t.field("flankCallout", &NPCSounds::flankCallout, "called out as it sets off to flank");
    t.field("manDownCallout", &NPCSounds::manDownCallout, "called out when a squadmate falls");
    t.field("searchSound", &NPCSounds::searchSound, "as it starts searching");
    t.field("painInterval", &NPCSounds::painInterval, "seconds between pain sounds");
    t.op("Shot", &NPCSounds::Shot);
    t.op("Alert", &NPCSounds::Alert);
    t.op("Reloading", &NPCSounds::Reloading);
    t.op("Flanking", &NPCSounds::Flanking);
    t.op("ManDown", &NPCSounds::ManDown);
    t.op("Searching", &NPCSounds::Searching);
  });
}

}  // namespace kit
