#pragma once
// Colliders: a box, sphere or capsule on an object, solid or a trigger volume. Whether the body
// moves comes from a Rigidbody on the same object: none is a static body, a kinematic one
// follows its transform, a dynamic one is moved by the world.
#include "platform/engine/physics_world.h"
#include "platform/engine/type_registry.h"

namespace engine {

class Rigidbody : public Component {
 public:
  static constexpr bool kMovesItsObject = true;
  bool isKinematic = true;
  float mass = 1;
  void addForce(const Vec3& impulse);
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
};

class Collider : public Component {
 public:
  static constexpr bool kIsCollider = true;
  bool isTrigger = false;
  Vec3 center;

  virtual ShapeDesc shape() const = 0;
  // Static without a Rigidbody; fixed when the body is made.
  Motion motion() const;
  BodyId body() const { return body_; }
  bool hasBody() const { return attached_; }
  // Whether its pose is pushed to the physics world, after it moved, before the next step or
  // ray cast: it has a Rigidbody, or it or an object above it carries a component that moves
  // its object. Every
  // other collider is static level geometry, placed once; code that moves one anyway calls
  // PhysicsBridge::syncAll.
  bool follows() const { return follows_; }

  void onEnable() override;
  void onDisable() override;

 protected:
  // The pose last pushed to the world: an unmoved collider costs a comparison, no world call.
  Vec3 syncedPosition_;
  Quat syncedRotation_;

 private:
  friend class PhysicsBridge;
  BodyId body_ = 0;
  // The character body that carries it (on its object or above), whose pair with it is off.
  BodyId carrier_ = 0;
  bool attached_ = false;
  bool follows_ = false;
  Motion motion_ = Motion::Static;
  int syncedLayer_ = -1;
  bool syncedTrigger_ = false;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  ShapeDesc shape() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeDesc shape() const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  ShapeDesc shape() const override;
};

// A kinematic character body: moves with collide-and-slide against solid bodies and sets off
// the trigger volumes it passes through. Carries its own capsule.
class CharacterBody : public Collider {
 public:
  static constexpr bool kMovesItsObject = true;
  float radius = 0.4f;
  float height = 1.8f;
  ShapeDesc shape() const override;
  // Moves by `displacement` (world space), sliding along what it hits; returns the new position.
  Vec3 move(const Vec3& displacement);
  bool grounded() const;
};

}  // namespace engine
