#pragma once
// A non-player character's mind: its side (faction), whether the player's use command takes it
// along, following the player or keeping to a point it was ordered to, whether the player
// stands behind it, and its hit points. Weapons hurt it through kit::Damageable; hit zones on
// its body (LocationDamage) pass their hits on to it. It enters the level's NPCRegistry when it
// starts. It walks in fixed steps, so it stands still while the time scale is 0; with a
// CharacterBody on its object it slides along walls, without one it moves its transform.
//
// It fights: when it starts it adds, unless the scene gave it its own, an NPCPerception (what
// it sees and hears), an NPCBehavior (idle, patrol, alert, chase, attack, search, return) and an
// NPCAttack (shots or blows), each with defaults that need no setting. Faction 1 fights every
// other faction; the others fight faction 1 and the player. At 0 hit points the body stays
// where it fell, `dropOnDeath` is left there, and a kill by the player may start its bullet
// time for `killBulletTime` seconds.
//
// Where the scene has walkable ground (engine::Navigation) it walks along a path round walls,
// planned again when its goal moves; nearby characters of the level's crowd push it aside so
// that they do not stack.
#include <vector>

#include "platform/character_kit/damageable.h"
#include "platform/character_kit/factions.h"
#include "platform/character_kit/player_link.h"
#include "platform/engine/asset.h"
#include "platform/engine/collider.h"
#include "platform/engine/component.h"

namespace kit {

class NPCRegistry;
class NPCBehavior;
class NPCPerception;

class NPCAI : public engine::Component, public Damageable {
 public:
  static constexpr bool kMovesItsObject = true;  // its colliders (hit zones) go with it
  static constexpr int kPlayerFaction = kit::kPlayerFaction;

  int factionNum = kPlayerFaction;  // 1: on the player's side; other numbers are not
  bool followOnUse = true;          // the player's use command makes it follow or stop
  bool followPlayer = false;        // it follows the player now
  float hitPoints = 100;
  float walkSpeed = 3;          // metres per second
  float followDistance = 2.5f;  // a follower stops this close to the player
  float arriveDistance = 0.2f;  // an ordered point counts as reached this close
  float behindAngle = 60;       // the player is behind within this many degrees of its back
  bool playerIsBehind = false;  // refreshed every frame and by checkPlayerBehind
  bool hasOrder = false;        // walking to, or keeping to, orderedPoint
  engine::Vec3 orderedPoint;
  engine::TemplateRef dropOnDeath;  // created where it falls (a pickup); may be empty
  float killBulletTime = 0;         // seconds of bullet time a kill by the player starts; 0: none
  bool goalReached = false;         // it stands where its goal keeps it (read only)
  float repathDistance = 1;         // plans again once its goal has moved this far
  float personalSpace = 1.2f;       // keeps this far (centre to centre) from other characters
  float duckTime = 4;               // one that does not fight crouches this long after a shot
  bool crouched = false;            // ducked behind cover or under fire (read by renderers)
  float pace = 1;                   // times walkSpeed: its behaviour hurries it to cover
  int squad = -1;                   // its squad in the registry; -1 none (read only)
  float startHitPoints = 0;         // its hit points when it started (read only)

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onEnable() override;
  void onDisable() override;

  // The player's use command: follow the player, or stop following. A follower keeping to an
  // ordered point comes back to the player instead. A dead or disabled character ignores it.
  void CommandNPC();
  void FollowPlayer();
  void StopFollowing();
  // Walk to `point` and keep to it until the next command or order.
  void walkTo(const engine::Vec3& point);
  // Whether the player stands behind it now (also stored in playerIsBehind).
  bool checkPlayerBehind();
  bool dead() const { return hitPoints <= 0; }
  // The path it follows now (corner points, the last one its goal's walkable point) and the
  // corner it heads for; empty while it walks straight.
  const std::vector<engine::Vec3>& path() const { return path_; }
  // Its place in the crowd's order: how ties between characters are broken, the same each run.
  int agentOrder() const { return crowdOrder_; }

  void takeDamage(float amount, engine::Transform* attacker, bool melee) override;
  void ApplyDamage(float amount) { takeDamage(amount, nullptr, false); }

  // The one way it moves: a fixed step toward `target`, along a path where the scene has
  // walkable ground, stopping `stopAt` from it once nothing stands between them.
  void stepToward(const engine::Vec3& target, float stopAt, float dt);
  const PlayerHandle& player() const { return player_; }
  // Makes what it drops on death ahead, held back under it (start does it if nothing has).
  void prepare();
  // The level's registry, or null in a scene without one.
  NPCRegistry* registry() const { return registry_.get(); }
  // Whether `r` lists it among its characters now.
  bool listedIn(const NPCRegistry* r) const { return r && listedIn_ == r; }
  NPCPerception* perception() const { return perception_.get(); }
  // Its behaviour's state, for renderers (idle when it has no behaviour).
  int behaviorState() const;

 private:
  friend class Crowd;
  friend class NPCRegistry;
  // Where it is heading and how close it stops; false when it stays where it is.
  bool goal(engine::Vec3& target, float& stopAt);
  void addCombat();
  void die(bool byPlayer);
  engine::Vec3 dropPoint();
  // Keeps to its place: only the crowd's push moves it.
  void holdPlace(float dt);
  void plan(const engine::Vec3& target);
  float pathLeft(const engine::Vec3& here) const;  // along the path to its last corner
  void move(const engine::Vec3& displacement);
  engine::Vec3 crowdPush();

  PlayerHandle player_;
  engine::Ref<engine::CharacterBody> body_;
  engine::Ref<NPCRegistry> registry_;
  engine::Ref<NPCBehavior> behavior_;
  engine::Ref<NPCPerception> perception_;
  std::vector<engine::Vec3> path_;
  std::size_t corner_ = 0;
  engine::Vec3 plannedFor_;
  bool planned_ = false;
  bool standing_ = false;  // it stood at its goal in the last step
  float plannedAt_ = 0;
  int crowdOrder_ = -1;
  const NPCRegistry* listedIn_ = nullptr;  // set and cleared by the registry
  engine::Ref<engine::Object> drop_;       // dropOnDeath, made at start and held back under it
  bool dropActive_ = true;                 // what its template says once it is let go
};

}  // namespace kit
