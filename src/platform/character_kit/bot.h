#pragma once
// The autopilot: plays the level as a person would, only through the player's InputControl on
// its object (it never moves anything itself). While `active` it walks a navmesh path toward its
// goal, turns to and shoots the enemies it sees, reloads, picks up the pickups it passes, uses
// what its goal needs, and stops for good when the level ends or the player dies.
//
// As a person (`person`), for play-testing: it waits `reactionTime` from first seeing an enemy to
// its first shot, its aim wanders by an error that grows with the distance and with its own
// speed, and it knows of the level only what the HUD shows: the objective's steps and where the
// current one points, no enemy it has not seen. It plays as someone new to the level: it stops
// to look round a sharp corner before going round it, knows only the pickups it has seen (and
// goes back for a health pack it passed once it is hurt), and reloads an empty gun behind
// cover when there is some near, backing off from the enemy when there is none.
//
// Its goal: `goal` when set (the runner's `autoplay goal PATH`; a BotGoal on that object says
// what to do there, otherwise it walks to it), else the level's BotGoal steps in order
// (bot_goal.h), else every living enemy in turn, else nothing.
#include <string>
#include <vector>

#include "platform/character_kit/bot_goal.h"
#include "platform/character_kit/player_link.h"
#include "platform/engine/engine.h"

namespace kit {

class Explosive;
class InputControl;
class NPCAI;
class NPCRegistry;
class Vehicle;
class WeaponInventory;

class Bot : public engine::Component {
 public:
  bool active = false;               // it plays now
  engine::Ref<engine::Object> goal;  // set: this instead of the level's steps
  float turnSpeed = 300;             // degrees per second of real time
  float sightRange = 40;             // metres
  float sightAngle = 80;             // degrees either side of the view that it sees
  float fireCone = 2.5f;             // fires once the aim is this close, degrees
  float engageDistance = 14;         // stands to shoot enemies nearer than this
  float pickupRange = 5;             // takes pickups this close to its way
  float aimHeight = 0.3f;            // aims this far above an enemy's centre
  float useDistance = 1.3f;          // walks this close to what it uses
  bool person = false;               // plays as a person would (above)
  float reactionTime = 0.25f;        // person: seconds from seeing an enemy to the first shot
  float aimError = 0.4f;             // person: degrees its aim wanders at any range
  float aimErrorPerMetre = 0.03f;    // person: degrees more for each metre to the mark
  float aimErrorPerSpeed = 0.4f;     // person: degrees more for each m/s it moves
  float personTurnSpeed = 200;       // person: degrees per second
  float personWalk = 0.75f;          // person: share of the full walking speed it keeps to
  float lookAroundSeconds = 4;       // person: stands looking round after a fight this long
  float readSeconds = 3;             // person: reads a new objective this long
  float peekSeconds = 1;             // person: looks round a sharp corner this long
  float peekAngle = 50;              // person: degrees of turn that make a corner sharp
  float pickupSightRange = 25;       // person: metres it notices a pickup in view
  float hurtShare = 0.5f;            // person: below this share of hit points it goes for health
  float coverRange = 8;              // person: metres it looks for cover to reload behind
  std::string state = "idle";  // what it does now: idle, walk, fight, use, hold, drive, stopped
  std::string stopReason;      // once stopped: "level ended" or "player died"

  void start() override;
  // Late, after the input flags have been taken as last frame's: what it presses now every
  // reader sees pressed next frame, whatever order the components run in.
  void lateUpdate() override;

  // Hands the player to the bot and back; `release` lets go of every input.
  void begin();
  void end();
  // Stopped for good: the level ended or the player died.
  bool finished() const { return stopped_; }

 private:
  struct Task {
    engine::Ref<engine::Object> target;
    BotAction action = BotAction::Reach;
    float radius = 1;
    float hold = 0;
    engine::Ref<engine::Object> driveTo;
    engine::Ref<BotGoal> source;  // the level's step it stands for, if any
    bool pickup = false;          // a detour to a pickup
  };
  enum class Phase { Approach, Aim, Press, Release };

  bool refresh();
  void release();
  void stop(const char* reason);
  bool levelOver();
  bool atTheWheel() const;
  // Choosing what to do.
  bool nextTask();
  bool taskDone();
  void finishTask();
  void lookForPickups();
  void noticePickups();
  bool hurt() const;
  bool turnToBlow();
  bool holdingMelee() const;
  void chooseWeapon(bool enemyClose);
  bool lowOnAmmo() const;
  bool outOfAmmo() const;
  NPCAI* nearestEnemy(bool visibleOnly);
  bool sees(NPCAI& enemy);
  // Acting through the input.
  bool aimAt(const engine::Vec3& point);  // true once the aim is within the fire cone
  void faceAlong(const engine::Vec3& point);
  void walkToward(const engine::Vec3& point);
  void stepAwayFrom(const engine::Vec3& point);  // straight back, facing as it does
  void drive(Vehicle& car, const engine::Vec3& point);
  bool park();
  void fight(NPCAI& enemy);
  engine::Vec3 wander(const engine::Vec3& point);
  Explosive* barrelBeside(NPCAI& enemy);
  bool seesObject(engine::Object& o, const engine::Vec3& point);
  void reloadIfNeeded(bool fighting);
  void work();  // the current task's phases
  engine::Vec3 centreOf(engine::Object& o) const;
  // The point of `o` it walks up to from `from`: its solid box's nearest point, or its origin.
  engine::Vec3 standPoint(engine::Object& o, const engine::Vec3& from) const;
  engine::Vec3 eye() const;

  PlayerHandle player_;
  engine::Ref<InputControl> input_;
  engine::Ref<engine::Object> camera_;
  engine::Ref<WeaponInventory> inventory_;
  engine::Ref<NPCRegistry> registry_;
  engine::Ref<Vehicle> car_;  // the car it drove last
  bool stopped_ = false;
  Task task_;
  bool hasTask_ = false;
  Phase phase_ = Phase::Approach;
  float phaseStart_ = 0;
  int phaseFrames_ = 0;
  engine::Ref<NPCAI> target_;  // the enemy it fights
  float lastSeen_ = -10;
  std::vector<engine::Ref<engine::Object>> tried_;  // pickups it went for
  float nextPickupScan_ = 0;
  float nextNoticeScan_ = 0;
  engine::Ref<Explosive> barrel_;  // the one beside the enemy it fights
  engine::Ref<NPCAI> barrelFor_;
  float nextBarrelScan_ = 0;
  // Path following.
  std::vector<engine::Vec3> path_;
  std::size_t corner_ = 0;
  engine::Vec3 plannedFor_;
  bool planned_ = false;
  float plannedAt_ = 0;
  engine::Vec3 progressAt_;
  float progressTime_ = 0;
  float sidestepUntil_ = -1;
  bool sidestepRight_ = false;
  bool reloadHeld_ = false;
  // As a person.
  engine::Ref<NPCAI> reactingTo_;  // the enemy it has seen, since sightedAt_
  float sightedAt_ = 0;
  engine::Vec2 wobble_;  // the aim's error now, as shares of the error angle (x right, y up)
  float wobbleUntil_ = 0;
  engine::Vec3 lastPosition_;
  float ownSpeed_ = 0;
  engine::Ref<NPCAI> fought_;  // the enemy of its last fight
  double pausedUntil_ = 0;     // real time: stands looking round until then
  void pauseFor(float seconds);
  std::vector<engine::Ref<engine::Object>> seen_;  // pickups it has noticed
  double peekUntil_ = 0;                           // real time: looks round a corner until then
  engine::Vec3 peekToward_;
  engine::Vec3 peekedAt_{1e9f, 0, 1e9f};  // where it last did
  int coverSpot_ = -1;                    // the cover it reloads behind; -1 none
  bool coverSought_ = false;              // for this reload
  void reloadInCover(NPCAI& enemy);
};

}  // namespace kit
