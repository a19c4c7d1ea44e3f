#pragma once
// Rigid bodies, trigger volumes, ray casts and a kinematic character, on top of the rigid-body
// library. This layer knows nothing of scene objects: the engine maps bodies to its own objects
// through BodyDesc::user, which every event and hit hands back.
//
// Contact rule: two shapes begin to touch when their separation is at most kContactTolerance,
// so touching faces count. Contacts are measured afresh on the final poses of every step, so
// an event is never a step late and never stale. A trigger overlap ends as soon as the gap
// exceeds the tolerance; a solid contact only past 5 mm, so resting bodies that lift off by a
// hair do not enter again. Two triggers never report each other, nor do two static bodies.
// Layers outside 0..31 throw std::invalid_argument. See docs/physics.md.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class ShapeKind { Box, Sphere, Capsule, Heightfield };

struct Heightfield;

// A shape in body space, before the body's scale is applied.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
  float radius = 0.5f;                 // Sphere, Capsule
  float height = 2.0f;                 // Capsule: total height along local y, caps included
  Vec3 center{};                       // offset of the shape from the body origin
  // Heightfield: the ground grid, centred on the body origin in x and z, its heights in metres
  // above it; the body's scale is not applied. Static bodies only. Shared, not copied.
  std::shared_ptr<const Heightfield> heightfield;
};

enum class Motion { Static, Kinematic, Dynamic };

struct BodyDesc {
  ShapeDesc shape;
  Motion motion = Motion::Static;
  bool trigger = false;  // reports overlaps, never pushes or is pushed
  int layer = 0;         // 0..31
  float mass = 1;        // Dynamic only, must be > 0
  void* user = nullptr;
};

using BodyId = std::uint32_t;  // 0 is never a body; ids are never reused by one world

inline constexpr float kContactTolerance = 1e-4f;  // metres
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

struct ContactEvent {
  enum Kind { TriggerEnter, TriggerExit, CollisionEnter };
  Kind kind;
  BodyId a, b;  // a < b
  void* userA;
  void* userB;
  Vec3 point;             // world contact point (for exits: the last one seen)
  Vec3 relativeVelocity;  // velocity of a minus velocity of b, as they approached
};

// A raycast vehicle on a dynamic chassis body: each wheel is a ray from its connection point
// down the chassis' y axis, sprung by its suspension, gripping with its friction.
struct WheelDesc {
  Vec3 connection;  // chassis space
  float radius = 0.4f;
  bool steered = false;
  bool driven = true;
};

struct VehicleDesc {
  std::vector<WheelDesc> wheels;
  float suspensionRest = 0.35f;  // metres of travel at rest
  float suspensionStiffness = 30;
  float dampingRelaxation = 4.4f;
  float dampingCompression = 2.3f;
  float frictionSlip = 2.0f;   // tyre grip; higher grips harder
  float rollInfluence = 0.1f;  // 0 keeps the body from rolling in turns, 1 is free
  std::uint32_t groundLayers = 0xffffffffu;
};

struct WheelPose {
  Vec3 position;
  Quat rotation;
  bool onGround = false;
};

struct RayHit {
  Vec3 point;
  Vec3 normal;
  float distance;
  BodyId body;
  void* user;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(PhysicsWorld&&) noexcept;  // a moved-from world may only be destroyed
  PhysicsWorld& operator=(PhysicsWorld&&) noexcept;

  // Scale multiplies the shape (absolute values; spheres take the largest axis, capsules the
  // largest of x and z for the radius). Throws std::invalid_argument on a bad description.
  BodyId add(const BodyDesc& desc, const Vec3& pos, const Quat& rot, const Vec3& scale = {1, 1, 1});
  // Ends the body's trigger overlaps with TriggerExit events delivered by the next step.
  // Unknown ids are ignored. Every other call throws std::out_of_range on an unknown id.
  void remove(BodyId id);
  bool contains(BodyId id) const;

  // Teleports static and dynamic bodies; for kinematic ones it is a move, and the next step
  // derives their velocity from it, so they push dynamic bodies along the way.
  void setPose(BodyId id, const Vec3& pos, const Quat& rot);
  Vec3 position(BodyId id) const;
  Quat rotation(BodyId id) const;
  Vec3 velocity(BodyId id) const;  // kinematic: the last step's motion; static: zero

  // A disabled body takes part in nothing (contacts, rays, character sweeps). Disabling ends
  // its trigger overlaps exactly as remove() does; enabling re-detects them on the next step.
  void setEnabled(BodyId id, bool enabled);
  bool enabled(BodyId id) const;
  void setLayer(BodyId id, int layer);
  void setTrigger(BodyId id, bool trigger);

  // Dynamic bodies only; ignored for others. A force acts over the next step only.
  void setVelocity(BodyId id, const Vec3& velocity);
  void setAngularVelocity(BodyId id, const Vec3& radiansPerSecond);
  void addForce(BodyId id, const Vec3& force);
  void applyImpulse(BodyId id, const Vec3& impulse);
  void setGravity(const Vec3& gravity);

  // Symmetric layer-pair switch, all pairs on by default. A pair switched off neither
  // collides nor reports; switching it off while in contact ends the contact (TriggerExit on
  // the next step). Ray casts use their own mask instead.
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  // Advances by dt (one internal step, no sub-stepping) and refreshes events().
  // Takes every body out and puts it back in id order on an emptied broadphase and a reset
  // solver. Removals leave the library's lists reordered and its tree shaped by what was there
  // before; after this, what the world does depends only on the bodies it holds, so a scene
  // loaded again plays as it did. Contacts under way are kept.
  void startAfresh();
  void step(float dt);
  // What changed up to the end of the last step: first the exits caused by remove() and
  // setEnabled(false) in call order, then the step's own events sorted by kind, a, b.
  const std::vector<ContactEvent>& events() const;

  // Nearest hit within maxDistance along dir among enabled bodies whose layer bit is in
  // layerMask. A ray starting inside a shape does not hit that shape.
  std::optional<RayHit> raycast(const Vec3& origin, const Vec3& dir, float maxDistance,
                                std::uint32_t layerMask, bool hitTriggers = false) const;
  // Every such hit, nearest first, into out (cleared first, capacity kept).
  void raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, std::uint32_t layerMask,
                  std::vector<RayHit>& out, bool hitTriggers = false) const;

  // An upright kinematic capsule centred on pos. It blocks dynamic bodies and enters triggers
  // like any kinematic body; rotation() returns what setPose gave, the capsule stays upright.
  BodyId addCharacter(float radius, float height, int layer, void* user, const Vec3& pos);
  // Collide-and-slide against enabled solid static and kinematic bodies whose layers collide
  // with the character's, keeping a 5 mm skin; returns the new position. A disabled character
  // moves freely. Throws std::invalid_argument for a body that is not a character.
  Vec3 moveCharacter(BodyId id, const Vec3& displacement);
  // Whether walkable ground (up to 50 degrees of slope) is right under the character after
  // its last move; false for bodies that are not characters.
  bool grounded(BodyId id) const;

  // Makes a dynamic body the chassis of a vehicle; throws std::invalid_argument for a body that
  // is not dynamic or a description without wheels. Removing the body removes the vehicle.
  void addVehicle(BodyId chassis, const VehicleDesc& desc);
  bool isVehicle(BodyId chassis) const;
  // Engine force on the driven wheels (newtons, negative reverses), brake force on every wheel,
  // steering angle of the steered wheels (radians, positive turns toward +x), and a further
  // brake on the wheels that do not steer (a hand brake). Holds until changed.
  void driveVehicle(BodyId chassis, float engineForce, float brake, float steering,
                    float unsteeredBrake = 0);
  WheelPose wheelPose(BodyId chassis, int wheel) const;
  // Puts the chassis at a pose, at rest, with its wheels hanging at rest under it and their
  // spin forgotten: what a car thrown into numbers that are not numbers comes back from.
  void resetVehicle(BodyId chassis, const Vec3& pos, const Quat& rot);
  // Forward speed along the chassis' z axis, metres per second.
  float vehicleSpeed(BodyId chassis) const;
  // The pair neither collides nor blocks: a driver inside its car.
  void setPairIgnored(BodyId a, BodyId b, bool ignored);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
