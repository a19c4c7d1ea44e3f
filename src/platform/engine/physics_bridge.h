#pragma once
// Joins scene objects to the physics world: collider components own bodies, transforms are
// pushed to the world before each physics step, and contacts come back as trigger and
// collision hooks on the components of both objects.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/physics_world.h"
#include "platform/engine/type_registry.h"

namespace engine {

class Collider;

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Object* object() const;
};

class PhysicsBridge {
 public:
  explicit PhysicsBridge(Engine& engine);
  ~PhysicsBridge();

  PhysicsWorld& world() { return *world_; }
  void fixedStep(float dt);

  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    std::uint32_t layerMask, bool hitTriggers = false);
  // The global layer-pair switch.
  void ignoreLayerCollision(int a, int b, bool ignore = true);
  bool layersCollide(int a, int b) const;

  // Used by colliders.
  void attach(Collider& c);
  void detach(Collider& c);
  // Pushes every collider's pose, layer and trigger switch, static ones included: for code that
  // moves level geometry (recentering the world, a scenario's teleport).
  void syncAll();
  // The same for the static colliders on `o` and below it (the others follow by themselves).
  void syncStatic(Object& o);
  // A component that moves its object was added, or an object changed parents: the colliders
  // below `o` are sorted again into those that follow their transforms and those that do not,
  // and each learns which character body, if any, carries it.
  void refreshFollowing(Object& o);
  // An object's layer changed: its colliders' bodies take it.
  void layerChanged(Object& o);
  std::size_t followingCount() const { return following_.size(); }
  // Objects moved since the last sync, waiting for it.
  std::size_t movedCount() const { return moved_.size(); }
  // An object's transform was written: the colliders that follow it, on it and below it, are
  // pushed at the next sync. Called by Transform, once until that sync.
  void moved(Object& o);
  // An object on the moved list is going away.
  void forget(Object& o);

 private:
  void sync();
  void syncOne(Collider& c);
  void syncBelow(Object& o);
  static bool carried(const Collider& c);
  void settleCarrier(Collider& c);
  using Removed = std::vector<std::pair<BodyId, Ref<Collider>>>;
  void dispatch(const Removed& removed);
  std::unique_ptr<PhysicsWorld> world_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> following_;  // those that follow their transforms: Collider::follows
  std::vector<Collider*> dynamic_;    // lead their transforms
  std::vector<Collider*> fresh_;      // static ones attached since the last sync
  std::vector<Object*> moved_;        // objects whose transforms were written since the last sync
  // Bodies removed since the last step: their exits come with the next one, by which time
  // their colliders may have been destroyed.
  Removed detached_;
  Removed removing_;  // what the step under way reports
};

}  // namespace engine
