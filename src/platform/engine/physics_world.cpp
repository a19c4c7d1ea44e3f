#include "platform/engine/physics_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <LinearMath/btAlignedAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "platform/engine/heightfield.h"

namespace engine {
namespace {

// The rigid-body library allocates and frees small blocks as bodies move (broadphase tree
// nodes, contact algorithms). Freed blocks are kept in lists by size and handed out again, so a
// running level allocates nothing once its peak is reached. Large or over-aligned blocks go
// straight to the C allocator. Installed before main, ahead of any block of the library's.
class BlockPool {
 public:
  // Matches the signature Bullet expects for a custom aligned allocator; every block handed out
  // here must come back through release().
  static void* allocate(size_t size, int alignment) {
    return instance().take(size, static_cast<std::size_t>(alignment));
  }
  static void release(void* p) {
    if (p) instance().give(p);
  }

 private:
  static constexpr std::size_t kHeader = 16;  // keeps 16-byte alignment, holds the class
  static constexpr std::size_t kStep = 16;
  static constexpr std::size_t kClasses = 64;  // pooled up to 1 KiB
  static constexpr std::uint32_t kLarge = 0xffffffffu;
  // Overlays the start of a block, header included, while it waits in a free list. The class word
  // is overwritten by the link, so take() writes it again on each handout.
  struct Free {
    Free* next;
  };

  // A function-local static is built on first use, so the pool is ready even for allocations made
  // during static initialization.
  static BlockPool& instance() {
    static BlockPool pool;
    return pool;
  }

  void* take(std::size_t size, std::size_t alignment) {
    // Rounds up to 16-byte steps: 40 bytes give (40 + 15) / 16 = 3, a 48-byte payload. Size 0
    // gives class 0, which still gets one step. 1008 bytes is class 63, the last one pooled; 1009
    // becomes class 64 and goes to large().
    const std::size_t cls = (size + kStep - 1) / kStep;
    if (alignment > kHeader || cls >= kClasses) return large(size, alignment);
    std::lock_guard lock(mutex_);
    Free* block = free_[cls];
    char* raw;
    if (block) {
      free_[cls] = block->next;
      raw = reinterpret_cast<char*>(block);
    } else {
      // Only an empty list leads to malloc. Pooled blocks go back to their list and not to the C
      // allocator, so the pool's memory stays at its peak.
      raw = static_cast<char*>(std::malloc(kHeader + (cls ? cls : 1) * kStep));
      if (!raw) return nullptr;
    }
    *reinterpret_cast<std::uint32_t*>(raw) = static_cast<std::uint32_t>(cls);
    // The library's own allocator hands out zeroed blocks, and parts of it rely on that.
    std::memset(raw + kHeader, 0, (cls ? cls : 1) * kStep);
    return raw + kHeader;
  }

  // Over-aligned or large: the raw pointer sits just before the class word.
  static void* large(std::size_t size, std::size_t alignment) {
    const std::size_t align = std::max(alignment, kHeader);
    // The extra align + kHeader bytes leave room for the header and for rounding up. calloc
    // supplies the zeroed memory that take() gets from memset.
    char* raw = static_cast<char*>(std::calloc(1, size + align + kHeader));
    if (!raw) return nullptr;
    auto at = reinterpret_cast<std::uintptr_t>(raw) + kHeader;
    // With align 64 and raw at 1040, at starts as 1056 and rounds up to 1088. That leaves 48 bytes
    // in front, enough for the 16-byte header.
    at = (at + align - 1) / align * align;
    char* user = reinterpret_cast<char*>(at);
    std::memcpy(user - kHeader, &kLarge, sizeof kLarge);
    // Shares the 16-byte header with the class word: the class takes its first 4 bytes, the
    // pointer its last 8 on a 64-bit build, so the two do not overlap.
    std::memcpy(user - sizeof(char*), &raw, sizeof raw);
    return user;
  }

  void give(void* p) {
    char* user = static_cast<char*>(p);
    std::uint32_t cls;
    // Both kinds of block keep the class word 16 bytes before the user pointer, so it can be read
    // before knowing which kind this is.
    std::memcpy(&cls, user - kHeader, sizeof cls);
    if (cls == kLarge) {
      char* raw;
      std::memcpy(&raw, user - sizeof(char*), sizeof raw);
      std::free(raw);
      return;
    }
    std::lock_guard lock(mutex_);
    // The link goes to the start of the block, not to the user pointer, because take() treats a
    // list entry as the raw block. The list is last in, first out.
    auto* block = reinterpret_cast<Free*>(user - kHeader);
    block->next = free_[cls];
    free_[cls] = block;
  }

  std::mutex mutex_;
  std::array<Free*, kClasses> free_{};
};

// The two functions must be installed together and before the first block: release() reads a
// header that only allocate() writes.
const bool kPoolInstalled = [] {
  btAlignedAllocSetCustomAligned(&BlockPool::allocate, &BlockPool::release);
  return true;
}();

// Boxes are rounded by their collision margin in distance queries; keep that rounding small so
// edge and corner contacts stay close to the true shape.
constexpr float kBoxMargin = 0.0001f;
// A solid contact ends only past this gap, so bodies that rest, roll or topple and lift off by
// a hair do not report CollisionEnter again. Trigger overlaps have no such slack.
constexpr float kSolidRelease = 0.005f;
constexpr float kSkin = 0.005f;  // gap the character keeps from whatever blocks it
constexpr float kGroundProbe = 2 * kSkin;
constexpr float kWalkableCos = 0.6427876f;  // cos 50 degrees
constexpr float kMinMove = 1e-5f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr int kLayerCount = 32;
// Share of a ray's length by which bounds may start past the nearest hit and still be tested,
// for the rounding in the shape tests.
constexpr float kRayPruneSlack = 1e-4f;

btVector3 toBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
Vec3 toVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion toBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
Quat toQuat(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
Vec3 absolute(const Vec3& v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Returns its argument so it can wrap an index or an assignment. Layers are used as shift counts
// on 32-bit masks, where 32 or more would be undefined.
int checkedLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) throw std::invalid_argument("physics layer out of 0..31");
  return layer;
}

// One 32-bit row per layer, and all pairs collide at first. The matrix is kept symmetric, so
// collide(a, b) and collide(b, a) agree.
class LayerMatrix {
 public:
  LayerMatrix() { rows_.fill(kAllLayers); }
  void set(int a, int b, bool collide) {
    // Both layers are checked before anything is written, so the next line can use them as they
    // are. set(2, 5, false) clears bit 5 in row 2 and bit 2 in row 5.
    setBit(rows_[checkedLayer(a)], checkedLayer(b), collide);
    setBit(rows_[b], a, collide);
  }
  // Does no range check; callers pass layers that went through checkedLayer().
  bool collide(int a, int b) const { return (rows_[a] >> b) & 1u; }

 private:
  static void setBit(std::uint32_t& row, int bit, bool on) {
    row = on ? row | (1u << bit) : row & ~(1u << bit);
  }
  std::array<std::uint32_t, kLayerCount> rows_;
};

struct Body {
  BodyId id = 0;
  Motion motion = Motion::Static;
  bool trigger = false;
  bool enabled = true;
  bool character = false;
  bool grounded = false;
  bool vehicle = false;          // a car's chassis blocks characters although it is dynamic
  std::vector<BodyId> ignoring;  // pairs switched off with setPairIgnored
  // The count of contact measurements when its pose, layer, trigger switch, pairs or presence
  // last changed: a pair of bodies that did not change since the last one measures the same.
  std::uint64_t changedAt = 0;
  int layer = 0;
  void* user = nullptr;
  btVector3 center{0, 0, 0};         // shape offset in body space, already scaled
  Quat requestedRotation;            // characters stay upright; this is what was asked for
  btVector3 eventVelocity{0, 0, 0};  // approach velocity over the last step
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<const Heightfield> heights;  // a heightfield shape reads them in place
  std::unique_ptr<btRigidBody> rigid;
};

// Relies on Impl::add() setting the user pointer before the body enters the world, so every object
// found there has one.
Body& bodyOf(const btCollisionObject* object) {
  return *static_cast<Body*>(object->getUserPointer());
}
Body& bodyOf(const btBroadphaseProxy* proxy) {
  return bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Pairs that take part in anything: contacts reported or resolved.
bool interacts(const Body& a, const Body& b, const LayerMatrix& layers) {
  // Two static bodies cannot start touching by themselves, and two triggers do not notice each
  // other; any other pair depends on its layers.
  if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
  if (a.trigger && b.trigger) return false;
  return layers.collide(a.layer, b.layer);
}

// Pairs the solver pushes apart; everything else only gets measured for events.
bool resolves(const Body& a, const Body& b, const LayerMatrix& layers) {
  // Without a dynamic body there is nothing the solver could move, so kinematic against static is
  // only measured.
  bool anyDynamic = a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
  return anyDynamic && !a.trigger && !b.trigger && interacts(a, b, layers);
}

// Dynamic bodies do not stop a character, apart from vehicle chassis. The last test honours pairs
// switched off with setPairIgnored().
bool blocksCharacter(const Body& character, const Body& other, const LayerMatrix& layers) {
  return &other != &character && !other.trigger &&
         (other.motion != Motion::Dynamic || other.vehicle) &&
         layers.collide(character.layer, other.layer) &&
         character.rigid->checkCollideWith(other.rigid.get());
}

// Applies the layer matrix at the moment of dispatch, so switching a pair takes effect on the
// very next step without rebuilding broadphase pairs.
class FilteringDispatcher final : public btCollisionDispatcher {
 public:
  // Keeps a reference to the matrix, which therefore has to be constructed first and destroyed
  // later; the member order in Impl sees to that.
  FilteringDispatcher(btCollisionConfiguration* config, const LayerMatrix& layers)
      : btCollisionDispatcher(config), layers_(layers) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return resolves(bodyOf(a), bodyOf(b), layers_) && btCollisionDispatcher::needsCollision(a, b);
  }
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
    return resolves(bodyOf(a), bodyOf(b), layers_) && btCollisionDispatcher::needsResponse(a, b);
  }

 private:
  const LayerMatrix& layers_;
};

// The library's default filter drops kinematic-static pairs, which triggers need.
struct StaticPairFilter final : btOverlapFilterCallback {
  // Only motion is tested here, since it stays fixed for a body's life. Layer and trigger can
  // change while a pair is cached, so they are left to the later checks.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return bodyOf(p0).motion != Motion::Static || bodyOf(p1).motion != Motion::Static;
  }
};

// Keeps the smallest distance among the reported points and the midpoint between the two surfaces
// there. If no point is reported, distance stays at BT_LARGE_FLOAT and measureContacts() drops the
// pair.
struct ClosestPoint final : btCollisionWorld::ContactResultCallback {
  btScalar distance = BT_LARGE_FLOAT;
  btVector3 point{0, 0, 0};
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < distance) {
      distance = cp.getDistance();
      point = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * btScalar(0.5);
    }
    return 0;
  }
};

// Deepest penetration of the character into what blocks it, with the way out.
struct Penetration final : btCollisionWorld::ContactResultCallback {
  Penetration(const Body& character, const LayerMatrix& layers)
      : character_(character), layers_(layers) {}
  // Negative means overlap. Starting from 0 makes points that merely lie close by count for
  // nothing.
  btScalar depth = 0;
  btVector3 outward{0, 0, 0};
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocksCharacter(character_, bodyOf(proxy), layers_);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* first, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < depth) {
      depth = cp.getDistance();
      // Bullet's normal points from the second object towards the first, so it leads the character
      // out only when the character is first; otherwise it is reversed.
      bool characterFirst = first->getCollisionObject() == character_.rigid.get();
      outward = characterFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }

 private:
  const Body& character_;
  const LayerMatrix& layers_;
};

// The fraction tells how much of the sweep was covered before the hit; 1 means the way was clear.
struct SweepHit {
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0};
  bool hit() const { return fraction < 1; }
};

// Nearest surface in the way of a character sweep. The cast already passes surfaces it leaves
// or runs along, so a character touching a wall stays free to move off it.
struct CharacterSweep final : btCollisionWorld::ConvexResultCallback {
  CharacterSweep(const Body& character, const LayerMatrix& layers)
      : character_(character), layers_(layers) {}
  SweepHit result;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocksCharacter(character_, bodyOf(proxy), layers_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
    btVector3 n = worldNormal
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Shrinks the search to what lies nearer than this hit, so the last result stored is the
    // nearest.
    m_closestHitFraction = r.m_hitFraction;
    result = {r.m_hitFraction, n.normalized()};
    return r.m_hitFraction;
  }

 private:
  const Body& character_;
  const LayerMatrix& layers_;
};

// A mask of binary 101 lets the ray meet layers 0 and 2. Triggers need hitTriggers on top of their
// layer bit.
struct RayFilter {
  std::uint32_t layerMask;
  bool hitTriggers;
  bool accepts(const btBroadphaseProxy* proxy) const {
    const Body& body = bodyOf(proxy);
    return ((layerMask >> body.layer) & 1u) && (hitTriggers || !body.trigger);
  }
};

// The length is kept beside the end points so that a hit fraction can be turned back into a
// distance.
struct Ray {
  btVector3 from, to;
  float length;
};

RayHit makeHit(const Ray& ray, btScalar fraction, const btVector3& normal,
               const btCollisionObject* object) {
  const Body& body = bodyOf(object);
  // A fraction of 0.25 on a ray 20 long gives a distance of 5 and a point a quarter of the way
  // along.
  return {toVec(ray.from.lerp(ray.to, fraction)), toVec(normal.normalized()), fraction * ray.length,
          body.id, body.user};
}

// Bullet may report the normal in the hit object's own frame; then the object's rotation brings it
// into the world.
btVector3 worldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  if (normalInWorldSpace) return r.m_hitNormalLocal;
  return r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

struct NearestRay final : btCollisionWorld::RayResultCallback {
  NearestRay(const Ray& ray, RayFilter filter) : ray_(ray), filter_(filter) {}
  std::optional<RayHit> hit;
  // The broadphase hands over every body whose bounds the whole ray crosses, in no order; one
  // whose bounds begin beyond the nearest hit so far cannot be nearer, so a shot through a
  // crowd tests the shapes only up to the first it meets. Boxes (most level geometry) are met
  // exactly here, in their own frame, rather than by the library's general convex cast.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!filter_.accepts(proxy)) return false;
    btVector3 normal;
    if (hit) {
      btScalar reach = m_closestHitFraction + kRayPruneSlack;
      if (!btRayAabb(ray_.from, ray_.to, proxy->m_aabbMin, proxy->m_aabbMax, reach, normal))
        return false;
    }
    const Body& body = bodyOf(proxy);
    if (body.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    const auto& box = static_cast<const btBoxShape&>(*body.shape);
    const btTransform& t = body.rigid->getWorldTransform();
    const btVector3 from = t.invXform(ray_.from), to = t.invXform(ray_.to);
    const btVector3 half = box.getHalfExtentsWithMargin();
    // A ray that starts inside a shape passes out of it unseen, as the library's test has it.
    if (btOutcode(from, half) == 0) return false;
    btScalar fraction = m_closestHitFraction;
    if (btRayAabb(from, to, -half, half, fraction, normal) && fraction < m_closestHitFraction) {
      auto& self = const_cast<NearestRay&>(*this);
      self.m_closestHitFraction = fraction;
      self.m_collisionObject = body.rigid.get();
      // btRayAabb's normal points into the box.
      self.hit = makeHit(ray_, fraction, t.getBasis() * -normal, body.rigid.get());
    }
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = makeHit(ray_, r.m_hitFraction, worldNormal(r, inWorld), r.m_collisionObject);
    return r.m_hitFraction;
  }

 private:
  Ray ray_;
  RayFilter filter_;
};

struct EveryRay final : btCollisionWorld::RayResultCallback {
  EveryRay(const Ray& ray, RayFilter filter, std::vector<RayHit>& out)
      : ray_(ray), filter_(filter), out_(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
    m_collisionObject = r.m_collisionObject;
    out_.push_back(makeHit(ray_, r.m_hitFraction, worldNormal(r, inWorld), r.m_collisionObject));
    // Returns the limit unchanged, so the ray is not cut short and bodies behind this one are
    // reported too, in no set order. raycastAll() sorts them.
    return m_closestHitFraction;
  }

 private:
  Ray ray_;
  RayFilter filter_;
  std::vector<RayHit>& out_;
};

// Wheel rays see solid bodies on the ground layers, never the chassis itself or a body the
// chassis ignores (its driver). Boxes are met exactly, in their own frame: the library's general
// convex cast misses a long box (a road hundreds of metres long) under a short ray.
struct WheelRay final : btCollisionWorld::ClosestRayResultCallback {
  WheelRay(const btVector3& from, const btVector3& to, const Body& chassis, std::uint32_t layers)
      : ClosestRayResultCallback(from, to), chassis_(chassis), layers_(layers) {}
  // Does more than filter: a box is tested and recorded right here, and false keeps Bullet from
  // casting against it again. Other shapes return true and go through the normal cast.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Body& body = bodyOf(proxy);
    if (&body == &chassis_ || body.trigger || !((layers_ >> body.layer) & 1u) ||
        !chassis_.rigid->checkCollideWith(body.rigid.get()))
      return false;
    const auto* box = dynamic_cast<const btBoxShape*>(body.shape.get());
    if (!box) return true;
    const btTransform& t = body.rigid->getWorldTransform();
    // In the box's own frame it is an axis-aligned box around the origin, which a slab test can
    // meet exactly.
    const btVector3 from = t.invXform(m_rayFromWorld), to = t.invXform(m_rayToWorld);
    const btVector3 half = box->getHalfExtentsWithMargin();
    btScalar fraction = m_closestHitFraction;
    btVector3 normal;
    if (btRayAabb(from, to, -half, half, fraction, normal) && fraction < m_closestHitFraction) {
      // The base class declares this method const, yet a box hit has to be stored. The fields
      // written are the ones castRay() reads, and m_collisionObject is what makes hasHit() true.
      auto& self = const_cast<WheelRay&>(*this);
      self.m_closestHitFraction = fraction;
      self.m_collisionObject = body.rigid.get();
      self.m_hitNormalWorld = t.getBasis() * -normal;  // the library's points into the box
      self.m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, fraction);
    }
    return false;
  }

 private:
  const Body& chassis_;
  std::uint32_t layers_;
};

class WheelCaster final : public btVehicleRaycaster {
 public:
  WheelCaster(const btCollisionWorld& world, const Body& chassis, std::uint32_t layers)
      : world_(world), chassis_(chassis), layers_(layers) {}
  // The return value tells the vehicle whether the wheel found ground: null means it hangs in the
  // air. The fraction gives the suspension its length.
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    WheelRay probe(from, to, chassis_, layers_);
    world_.rayTest(from, to, probe);
    if (!probe.hasHit()) return nullptr;
    result.m_hitPointInWorld = probe.m_hitPointWorld;
    result.m_hitNormalInWorld = probe.m_hitNormalWorld.normalized();
    result.m_distFraction = probe.m_closestHitFraction;
    return const_cast<btCollisionObject*>(probe.m_collisionObject);
  }

 private:
  const btCollisionWorld& world_;
  const Body& chassis_;
  std::uint32_t layers_;
};

// The car holds pointers to the caster and to the chassis body. Members are destroyed in reverse
// order, so the car goes before its caster. The wheels list keeps the order in which wheels were
// added to the car.
struct Vehicle {
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<WheelCaster> caster;
  std::unique_ptr<btRaycastVehicle> car;
  std::vector<WheelDesc> wheels;
};

std::optional<Ray> makeRay(const Vec3& origin, const Vec3& dir, float maxDistance) {
  Vec3 unit = dir.normalized();
  // Written as !(maxDistance > 0) so that NaN is refused together with zero and negative lengths.
  // Callers treat the empty result as a ray that hits nothing.
  if (unit == Vec3{} || !(maxDistance > 0)) return std::nullopt;
  return Ray{toBt(origin), toBt(origin + unit * maxDistance), maxDistance};
}

std::unique_ptr<btCollisionShape> makeBox(const Vec3& halfExtents) {
  float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  auto box = std::make_unique<btBoxShape>(toBt(halfExtents));
  // The margin has to stay below the smallest half extent, or no core box would remain. For a half
  // extent of 0.5 it is kBoxMargin; for 0.0001 it is 0.00005.
  box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
  return box;
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& shape, const Vec3& scale) {
  Vec3 k = absolute(scale);
  switch (shape.kind) {
    case ShapeKind::Box:
      return makeBox(
          {shape.halfExtents.x * k.x, shape.halfExtents.y * k.y, shape.halfExtents.z * k.z});
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(shape.radius * std::max({k.x, k.y, k.z}));
    case ShapeKind::Capsule: {
      float radius = shape.radius * std::max(k.x, k.z);
      float cylinder = std::max(0.0f, shape.height * k.y - 2 * radius);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case ShapeKind::Heightfield: {
      // Unit steps in the grid, scaled to the field's spacing; the library centres the shape on
      // the middle of its height range, which the body's centre offset puts back.
      const Heightfield& f = *shape.heightfield;
      auto field = std::make_unique<btHeightfieldTerrainShape>(
          f.columns, f.rows, f.heights.data(), 1.0f, f.lowest(), f.highest(), 1, PHY_FLOAT, false);
      field->setLocalScaling(btVector3(f.spacingX(), 1, f.spacingZ()));
      return field;
    }
  }
  throw std::invalid_argument("unknown shape kind");
}

void validate(const BodyDesc& desc, const Vec3& scale) {
  const ShapeDesc& s = desc.shape;
  if (s.kind == ShapeKind::Heightfield) {
    const Heightfield* f = s.heightfield.get();
    if (!f || f->columns < 2 || f->rows < 2 || !(f->width > 0) || !(f->depth > 0) ||
        f->heights.size() !=
            static_cast<std::size_t>(f->columns) * static_cast<std::size_t>(f->rows))
      throw std::invalid_argument("a heightfield shape needs a grid of at least 2 x 2 heights");
    if (desc.motion != Motion::Static)
      throw std::invalid_argument("a heightfield shape can only be static");
  }
  bool sized = s.kind == ShapeKind::Heightfield ? true
               : s.kind == ShapeKind::Box
                   ? s.halfExtents.x > 0 && s.halfExtents.y > 0 && s.halfExtents.z > 0
                   : s.radius > 0 && (s.kind != ShapeKind::Capsule || s.height > 0);
  bool scaled = scale.x != 0 && scale.y != 0 && scale.z != 0;
  if (!sized || !scaled) throw std::invalid_argument("physics shape needs a positive size");
  if (desc.motion == Motion::Dynamic && !(desc.mass > 0)) {
    throw std::invalid_argument("dynamic body needs a positive mass");
  }
  checkedLayer(desc.layer);
}

void applyFlags(Body& body) {
  btRigidBody& rigid = *body.rigid;
  // Clears both flags before setting them again, so setTrigger() can call this to switch a trigger
  // off as well as on.
  int flags = rigid.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (body.motion == Motion::Kinematic) {
    // Bullet marks a body of zero mass as static when it is built; a kinematic one has to lose
    // that mark.
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rigid.setCollisionFlags(flags);
  // Sleeping would need waking rules for every engine-side change; the worlds stay small.
  if (body.motion != Motion::Static) rigid.setActivationState(DISABLE_DEACTIVATION);
}

// Mass 0 tells Bullet that forces do not move the body. The motion state is null because poses are
// written to and read from the world transform directly.
std::unique_ptr<btRigidBody> makeRigid(const BodyDesc& desc, btCollisionShape& shape) {
  bool dynamic = desc.motion == Motion::Dynamic;
  btScalar mass = dynamic ? desc.mass : 0;
  btVector3 inertia(0, 0, 0);
  if (dynamic) shape.calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
  return std::make_unique<btRigidBody>(info);
}

// One touching pair in the contact lists. The pointers are plain, so endContacts() has to drop a
// body's entries before the body is destroyed.
struct Touch {
  Body* a;  // lower id
  Body* b;
  bool trigger;
  btVector3 point;
};

// Order of both contact lists. The merge in reportChanges() and the search in wasTouchingSolid()
// depend on it.
bool byIds(const Touch& l, const Touch& r) {
  return std::tie(l.a->id, l.b->id) < std::tie(r.a->id, r.b->id);
}

// Fixes the order of events within a step, so it does not depend on the order of the pair cache.
bool byKindThenIds(const ContactEvent& l, const ContactEvent& r) {
  return std::tie(l.kind, l.a, l.b) < std::tie(r.kind, r.a, r.b);
}

// Copies ids and user pointers out of the bodies, so the event can outlast them. The velocity is
// a's minus b's: a falling at (0, -3, 0) onto a static b gives (0, -3, 0).
ContactEvent makeEvent(ContactEvent::Kind kind, const Touch& t) {
  return {kind,
          t.a->id,
          t.b->id,
          t.a->user,
          t.b->user,
          toVec(t.point),
          toVec(t.a->eventVelocity - t.b->eventVelocity)};
}

// The pair cache can still hold pairs whose bounds have parted; this cheap test spares them the
// exact measurement.
bool aabbsOverlap(const btBroadphasePair& pair) {
  const btBroadphaseProxy& p = *pair.m_pProxy0;
  const btBroadphaseProxy& q = *pair.m_pProxy1;
  return TestAabbAgainstAabb2(p.m_aabbMin, p.m_aabbMax, q.m_aabbMin, q.m_aabbMax);
}

}  // namespace

struct PhysicsWorld::Impl {
  LayerMatrix layers;
  StaticPairFilter pairFilter;
  btDefaultCollisionConfiguration config;
  FilteringDispatcher dispatcher{&config, layers};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unordered_map<BodyId, std::unique_ptr<Body>> bodies;
  // The bodies that move (dynamic and kinematic): what a step looks at besides the library's
  // own pass, so thousands of static colliders cost a step little.
  std::vector<Body*> movers;
  BodyId nextId = 1;
  std::uint64_t measurements = 0;     // contact measurements made so far
  std::uint64_t layersChangedAt = 0;  // as Body::changedAt, for the layer matrix
  std::vector<Touch> touching;        // sorted by ids, as of the end of the last step
  // Scratch list for measureContacts(). After the swap in reportChanges() it holds the previous
  // step's entries, which may point at bodies removed since; do not read it before it is cleared.
  std::vector<Touch> measured;
  std::vector<ContactEvent> events;
  std::vector<ContactEvent> pending;  // exits caused between steps
  std::unordered_map<BodyId, std::unique_ptr<Vehicle>> vehicles;

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    // Bodies moved from outside update their bounds in setPose; the rest are active bodies.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
  }

  ~Impl() {
    for (auto& [id, v] : vehicles) world.removeAction(v->car.get());
    for (auto& [id, body] : bodies) {
      // Disabled bodies have already left the Bullet world.
      if (body->enabled) world.removeRigidBody(body->rigid.get());
    }
  }

  void changed(Body& body) const { body.changedAt = measurements; }
  bool unchanged(const Body& body) const {
    return body.motion != Motion::Dynamic && body.changedAt < measurements &&
           layersChangedAt < measurements;
  }

  // Ids of removed bodies are not reused, so a stale id ends in out_of_range and does not reach
  // another body.
  Body& get(BodyId id) const {
    auto it = bodies.find(id);
    if (it == bodies.end()) throw std::out_of_range("unknown physics body");
    return *it->second;
  }

  // Turns an object pose into the pose of the Bullet body, whose origin is the centre of the
  // shape. Position (5, 0, 0) with centre (0, 1, 0) and no rotation gives origin (5, 1, 0);
  // PhysicsWorld::position() undoes this. Characters get no rotation.
  btTransform transformFor(const Body& body, const Vec3& pos, const Quat& rot) const {
    btQuaternion q = body.character ? btQuaternion::getIdentity() : toBt(rot.normalized());
    btTransform t(q, toBt(pos));
    t.setOrigin(t * body.center);
    return t;
  }

  void place(Body& body, const btTransform& t) {
    // Engines push every pose each step; unchanged ones cost no bounds update.
    if (t == body.rigid->getWorldTransform()) return;
    body.rigid->setWorldTransform(t);
    changed(body);
    // A kinematic body keeps its previous transform so the step can derive its velocity.
    if (body.motion != Motion::Kinematic) body.rigid->setInterpolationWorldTransform(t);
    if (body.enabled) world.updateSingleAabb(body.rigid.get());
  }

  BodyId add(const BodyDesc& desc, const Vec3& pos, const Quat& rot, const Vec3& scale,
             bool character) {
    validate(desc, scale);
    auto body = std::make_unique<Body>();
    body->id = nextId++;
    body->motion = desc.motion;
    body->trigger = desc.trigger;
    body->layer = desc.layer;
    body->user = desc.user;
    body->character = character;
    body->requestedRotation = rot;
    Vec3 k = absolute(scale);
    const Vec3& c = desc.shape.center;
    body->center = btVector3(c.x * k.x, c.y * k.y, c.z * k.z);
    if (desc.shape.kind == ShapeKind::Heightfield) {
      const Heightfield& f = *desc.shape.heightfield;
      body->center = btVector3(c.x, c.y + (f.lowest() + f.highest()) * 0.5f, c.z);
      body->heights = desc.shape.heightfield;
    }
    body->shape = makeShape(desc.shape, scale);
    body->rigid = makeRigid(desc, *body->shape);
    body->rigid->setUserPointer(body.get());
    applyFlags(*body);
    btTransform start = transformFor(*body, pos, rot);
    body->rigid->setWorldTransform(start);
    body->rigid->setInterpolationWorldTransform(start);
    world.addRigidBody(body->rigid.get());
    changed(*body);
    BodyId id = body->id;
    if (body->motion != Motion::Static) movers.push_back(body.get());
    bodies.emplace(id, std::move(body));
    return id;
  }

  // Drops every contact of the body; trigger overlaps end with an exit on the next step.
  void endContacts(const Body& body) {
    auto involves = [&](const Touch& t) { return t.a == &body || t.b == &body; };
    for (const Touch& t : touching) {
      if (involves(t) && t.trigger) pending.push_back(makeEvent(ContactEvent::TriggerExit, t));
    }
    std::erase_if(touching, involves);
  }

  void setEnabled(Body& body, bool on) {
    if (body.enabled == on) return;
    body.enabled = on;
    changed(body);
    if (!on) {
      endContacts(body);
      world.removeRigidBody(body.rigid.get());
      return;
    }
    body.rigid->setInterpolationWorldTransform(body.rigid->getWorldTransform());
    world.addRigidBody(body.rigid.get());
  }

  void remove(BodyId id) {
    auto it = bodies.find(id);
    if (it == bodies.end()) return;
    removeVehicle(id);
    const std::vector<BodyId> partners = it->second->ignoring;
    for (BodyId other : partners) setPairIgnored(*it->second, get(other), false);
    setEnabled(*it->second, false);
    std::erase(movers, it->second.get());
    bodies.erase(it);
  }

  // Bodies keep the partners they ignore by address, so a removed body must leave every list.
  void setPairIgnored(Body& a, Body& b, bool ignored) {
    a.rigid->setIgnoreCollisionCheck(b.rigid.get(), ignored);
    b.rigid->setIgnoreCollisionCheck(a.rigid.get(), ignored);
    changed(a);
    changed(b);
    // The check only stops new contacts: a pair already touching keeps its contact, which the
    // solver would go on resolving, so the pair (and its contact) goes now; the broadphase finds
    // it again while they overlap, with nothing to resolve.
    btBroadphaseProxy* pa = a.rigid->getBroadphaseHandle();
    btBroadphaseProxy* pb = b.rigid->getBroadphaseHandle();
    if (ignored && pa && pb)
      world.getPairCache()->removeOverlappingPair(pa, pb, world.getDispatcher());
    // Switched on again while they overlap, the pair is back at once: the broadphase looks
    // for new pairs only as bodies move, and two that stand still would never touch again.
    if (!ignored && pa && pb &&
        TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
      world.getPairCache()->addOverlappingPair(pa, pb);
    for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      std::erase(self->ignoring, other->id);
      if (ignored) self->ignoring.push_back(other->id);
    }
  }

  void removeVehicle(BodyId id) {
    auto v = vehicles.find(id);
    if (v == vehicles.end()) return;
    // Bullet keeps a plain pointer to the action, so it must be taken out before the car is
    // destroyed.
    world.removeAction(v->second->car.get());
    vehicles.erase(v);
  }

  Vehicle& vehicle(BodyId id) const {
    auto it = vehicles.find(id);
    if (it == vehicles.end()) throw std::out_of_range("physics body is no vehicle");
    return *it->second;
  }

  void addVehicle(Body& chassis, const VehicleDesc& desc) {
    if (chassis.motion != Motion::Dynamic || chassis.character)
      throw std::invalid_argument("a vehicle needs a dynamic chassis");
    if (desc.wheels.empty()) throw std::invalid_argument("a vehicle needs wheels");
    removeVehicle(chassis.id);
    auto v = std::make_unique<Vehicle>();
    v->tuning.m_suspensionStiffness = desc.suspensionStiffness;
    v->tuning.m_suspensionDamping = desc.dampingRelaxation;
    v->tuning.m_suspensionCompression = desc.dampingCompression;
    v->tuning.m_frictionSlip = desc.frictionSlip;
    v->tuning.m_maxSuspensionTravelCm = desc.suspensionRest * 200;
    v->caster = std::make_unique<WheelCaster>(world, chassis, desc.groundLayers);
    v->car = std::make_unique<btRaycastVehicle>(v->tuning, chassis.rigid.get(), v->caster.get());
    v->car->setCoordinateSystem(0, 1, 2);
    for (const WheelDesc& w : desc.wheels) {
      btWheelInfo& info = v->car->addWheel(toBt(w.connection) - chassis.center, btVector3(0, -1, 0),
                                           btVector3(-1, 0, 0), desc.suspensionRest, w.radius,
                                           v->tuning, w.steered);
      info.m_rollInfluence = desc.rollInfluence;
    }
    // Until the first step a wheel has no place: put each at its rest length under the chassis,
    // so a car shown before anything runs (a level frozen under its briefing) has its wheels on.
    v->car->resetSuspension();
    for (int i = 0; i < v->car->getNumWheels(); ++i) v->car->updateWheelTransform(i, false);
    v->wheels = desc.wheels;
    chassis.vehicle = true;
    world.addAction(v->car.get());
    vehicles.emplace(chassis.id, std::move(v));
  }

  void captureVelocities(bool beforeStep) {
    Motion captured = beforeStep ? Motion::Dynamic : Motion::Kinematic;
    for (Body* body : movers)
      if (body->enabled && body->motion == captured)
        body->eventVelocity = body->rigid->getLinearVelocity();
  }

  bool wasTouchingSolid(Body* a, Body* b) const {
    // Callers pass the lower id first, as in the stored entries; the search compares ids alone, so
    // the other key fields do not matter.
    Touch key{a, b, false, {}};
    auto it = std::lower_bound(touching.begin(), touching.end(), key, byIds);
    return it != touching.end() && it->a == a && it->b == b && !it->trigger;
  }

  // Gives solid pairs hysteresis: a pair that was touching and is now 0.003 apart still counts, up
  // to kSolidRelease. New pairs and triggers are judged by kContactTolerance. It reads touching,
  // so it must run before reportChanges() swaps the lists.
  btScalar contactGap(Body* a, Body* b) const {
    bool solid = !a->trigger && !b->trigger;
    return solid && wasTouchingSolid(a, b) ? kSolidRelease : kContactTolerance;
  }

  // Measures every candidate pair afresh on the current poses.
  void measureContacts() {
    measured.clear();
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      if (!aabbsOverlap(pairs[i])) continue;
      Body* a = &bodyOf(pairs[i].m_pProxy0);
      Body* b = &bodyOf(pairs[i].m_pProxy1);
      if (!interacts(*a, *b, layers) || !a->rigid->checkCollideWith(b->rigid.get())) continue;
      if (b->id < a->id) std::swap(a, b);
      // Neither moved nor changed since the last measurement: as it was then, and a crowd
      // standing on a floor costs no distance queries.
      if (unchanged(*a) && unchanged(*b)) {
        Touch key{a, b, false, {}};
        auto was = std::lower_bound(touching.begin(), touching.end(), key, byIds);
        if (was != touching.end() && was->a == a && was->b == b) measured.push_back(*was);
        continue;
      }
      ClosestPoint probe;
      world.contactPairTest(a->rigid.get(), b->rigid.get(), probe);
      if (probe.distance > contactGap(a, b)) continue;
      measured.push_back({a, b, a->trigger || b->trigger, probe.point});
    }
    std::sort(measured.begin(), measured.end(), byIds);
    ++measurements;
  }

  void ended(const Touch& t) {
    if (t.trigger) events.push_back(makeEvent(ContactEvent::TriggerExit, t));
  }
  void began(const Touch& t) {
    events.push_back(
        makeEvent(t.trigger ? ContactEvent::TriggerEnter : ContactEvent::CollisionEnter, t));
  }

  // Walks the old and new contact lists (both sorted) and reports the differences.
  void reportChanges() {
    std::size_t i = 0, j = 0;
    while (i < touching.size() || j < measured.size()) {
      // With old pairs 1-2 and 1-3 and new pairs 1-3 and 2-3, the walk ends 1-2, keeps 1-3 in
      // silence and begins 2-3.
      bool oldOnly =
          j == measured.size() || (i < touching.size() && byIds(touching[i], measured[j]));
      bool newOnly = !oldOnly && (i == touching.size() || byIds(measured[j], touching[i]));
      if (oldOnly) {
        ended(touching[i++]);
      } else if (newOnly) {
        began(measured[j++]);
      } else {
        // The pair still touches but a trigger switch changed its kind. Going from trigger to
        // solid yields an exit and a collision; from solid to trigger only an enter, since ended()
        // is silent for solid pairs.
        if (touching[i].trigger != measured[j].trigger) {
          ended(touching[i]);
          began(measured[j]);
        }
        ++i, ++j;
      }
    }
    touching.swap(measured);
  }

  void startAfresh() {
    std::vector<Body*> held;
    for (auto& [id, body] : bodies)
      if (body->enabled) held.push_back(body.get());
    std::sort(held.begin(), held.end(), [](const Body* a, const Body* b) { return a->id < b->id; });
    for (Body* body : held) world.removeRigidBody(body->rigid.get());
    broadphase.resetPool(&dispatcher);  // empty now: its counters and tree start over
    solver.reset();
    for (Body* body : held) {
      world.addRigidBody(body->rigid.get());
      changed(*body);
    }
  }

  void step(float dt) {
    events.assign(pending.begin(), pending.end());
    pending.clear();
    captureVelocities(true);
    if (dt > 0) world.stepSimulation(dt, 0, dt);
    captureVelocities(false);
    // Contacts are measured on the poses after the step. Only dynamic bodies moved in it; the
    // others' bounds and pairs were brought up to date as they were placed. Without a dynamic
    // body the step's own pass stands: a second one would age every body twice a step, and
    // the broadphase would move the ones that stand still to its tree of fixed bodies and
    // back again each step.
    const bool anyDynamic = std::any_of(movers.begin(), movers.end(), [](const Body* b) {
      return b->enabled && b->motion == Motion::Dynamic;
    });
    if (anyDynamic || !(dt > 0)) {
      for (Body* body : movers)
        if (body->enabled) world.updateSingleAabb(body->rigid.get());
      world.computeOverlappingPairs();
    }
    measureContacts();
    auto ownStart = static_cast<std::ptrdiff_t>(events.size());
    reportChanges();
    std::sort(events.begin() + ownStart, events.end(), byKindThenIds);
  }

  // Casts the character's capsule from a given position, not from where its body stands, so
  // callers can try positions without moving it. The cast to a convex shape holds because a
  // character is built as a capsule.
  SweepHit sweep(const Body& character, const btVector3& from, const btVector3& delta) const {
    CharacterSweep probe(character, layers);
    btTransform start(btQuaternion::getIdentity(), from);
    btTransform end(btQuaternion::getIdentity(), from + delta);
    world.convexSweepTest(static_cast<const btConvexShape*>(character.shape.get()), start, end,
                          probe);
    return probe.result;
  }

  void placeCharacter(Body& character, const btVector3& pos) {
    place(character, btTransform(btQuaternion::getIdentity(), pos));
  }

  // Pushes the character out of anything it was left inside (moved walls, spawn points).
  btVector3 recover(Body& character, btVector3 pos) {
    for (int i = 0; i < kRecoverIterations; ++i) {
      // contactTest() works on the body's own pose, so each attempt has to be placed first.
      placeCharacter(character, pos);
      Penetration deepest(character, layers);
      world.contactTest(character.rigid.get(), deepest);
      if (deepest.depth >= -kContactTolerance) break;
      // Depth is negative, so subtracting it adds up: an overlap of 0.02 pushes by 0.005 + 0.02 =
      // 0.025 and leaves the skin gap. A push can lead into another body, hence the repeats.
      pos += deepest.outward * (kSkin - deepest.depth);
    }
    return pos;
  }

  btVector3 slide(const Body& character, btVector3 pos, btVector3 remaining) const {
    for (int i = 0; i < kSlideIterations && remaining.length() > kMinMove; ++i) {
      SweepHit hit = sweep(character, pos, remaining);
      if (!hit.hit()) return pos + remaining;
      // Stops at the surface and backs off by the skin, so that the next sweep does not start in
      // contact.
      pos += remaining * hit.fraction + hit.normal * kSkin;
      remaining *= 1 - hit.fraction;
      // Removes the part of the motion that runs along the normal. Moving (1, 0, 1) into a wall
      // with normal (-1, 0, 0) and hitting at 0.25 leaves (0.75, 0, 0.75), which becomes (0, 0,
      // 0.75) along the wall.
      remaining -= hit.normal * remaining.dot(hit.normal);
    }
    // Reached when the motion is used up or the iterations run out, as in a tight corner; whatever
    // is left of the motion is dropped.
    return pos;
  }

  bool onGround(const Body& character, const btVector3& pos) const {
    SweepHit hit = sweep(character, pos, btVector3(0, -kGroundProbe, 0));
    // The normal's y is the cosine of the slope: 1 on flat ground, 0.71 at 45 degrees, which
    // passes, and 0.5 at 60 degrees, which does not.
    return hit.hit() && hit.normal.y() >= kWalkableCos;
  }

  Vec3 moveCharacter(Body& character, const Vec3& displacement) {
    btVector3 pos = character.rigid->getWorldTransform().getOrigin();
    // A disabled character is moved by the full displacement, blocked by nothing and standing on
    // nothing.
    if (!character.enabled) {
      placeCharacter(character, pos + toBt(displacement));
      character.grounded = false;
      return toVec(pos + toBt(displacement));
    }
    // Overlaps are resolved before sliding, so the sweeps start from a free spot where one was
    // found. The ground test takes the new position directly, and the body is placed there last.
    pos = slide(character, recover(character, pos), toBt(displacement));
    character.grounded = onGround(character, pos);
    placeCharacter(character, pos);
    return toVec(pos);
  }
};

// The special members are defined in this file because unique_ptr needs the complete Impl. A
// moved-from world has none and may only be destroyed or assigned to.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

BodyId PhysicsWorld::add(const BodyDesc& desc, const Vec3& pos, const Quat& rot,
                         const Vec3& scale) {
  return impl_->add(desc, pos, rot, scale, false);
}

void PhysicsWorld::remove(BodyId id) {
  impl_->remove(id);
}
bool PhysicsWorld::contains(BodyId id) const {
  return impl_->bodies.contains(id);
}

// The asked rotation is stored even for a character, whose body stays upright, so that rotation()
// can return it.
void PhysicsWorld::setPose(BodyId id, const Vec3& pos, const Quat& rot) {
  Body& body = impl_->get(id);
  body.requestedRotation = rot;
  impl_->place(body, impl_->transformFor(body, pos, rot));
}

Vec3 PhysicsWorld::position(BodyId id) const {
  const Body& body = impl_->get(id);
  const btTransform& t = body.rigid->getWorldTransform();
  // Takes the rotated shape offset back off, so callers get the object's position and not the
  // centre of the shape.
  return toVec(t.getOrigin() - t.getBasis() * body.center);
}

Quat PhysicsWorld::rotation(BodyId id) const {
  const Body& body = impl_->get(id);
  if (body.character) return body.requestedRotation;
  return toQuat(body.rigid->getWorldTransform().getRotation());
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
  const Body& body = impl_->get(id);
  return body.motion == Motion::Static ? Vec3{} : toVec(body.rigid->getLinearVelocity());
}

void PhysicsWorld::setEnabled(BodyId id, bool on) {
  impl_->setEnabled(impl_->get(id), on);
}
bool PhysicsWorld::enabled(BodyId id) const {
  return impl_->get(id).enabled;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
  Body& body = impl_->get(id);
  body.layer = checkedLayer(layer);
  impl_->changed(body);
}

void PhysicsWorld::setTrigger(BodyId id, bool trigger) {
  Body& body = impl_->get(id);
  body.trigger = trigger;
  impl_->changed(body);
  applyFlags(body);
}

void PhysicsWorld::setVelocity(BodyId id, const Vec3& v) {
  Body& body = impl_->get(id);
  // Static and kinematic bodies ignore this without an error; the same goes for forces and
  // impulses.
  if (body.motion == Motion::Dynamic) body.rigid->setLinearVelocity(toBt(v));
}

void PhysicsWorld::setAngularVelocity(BodyId id, const Vec3& w) {
  Body& body = impl_->get(id);
  if (body.motion == Motion::Dynamic) body.rigid->setAngularVelocity(toBt(w));
}

void PhysicsWorld::addForce(BodyId id, const Vec3& force) {
  Body& body = impl_->get(id);
  // Bullet clears forces after each step, so a lasting push has to be added again before every
  // step. An impulse changes the velocity at once.
  if (body.motion == Motion::Dynamic) body.rigid->applyCentralForce(toBt(force));
}

void PhysicsWorld::applyImpulse(BodyId id, const Vec3& impulse) {
  Body& body = impl_->get(id);
  if (body.motion == Motion::Dynamic) body.rigid->applyCentralImpulse(toBt(impulse));
}

void PhysicsWorld::setGravity(const Vec3& g) {
  // Bullet also hands the new value to the bodies already in the world.
  impl_->world.setGravity(toBt(g));
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  impl_->layers.set(a, b, collide);
  impl_->layersChangedAt = impl_->measurements;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  // Checked here because LayerMatrix::collide() shifts and indexes without a test.
  return impl_->layers.collide(checkedLayer(a), checkedLayer(b));
}

void PhysicsWorld::startAfresh() {
  impl_->startAfresh();
}

void PhysicsWorld::step(float dt) {
  impl_->step(dt);
}
// The list is rewritten by the next step(), so copy whatever has to last longer.
const std::vector<ContactEvent>& PhysicsWorld::events() const {
  return impl_->events;
}

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& dir, float maxDistance,
                                            std::uint32_t layerMask, bool hitTriggers) const {
  std::optional<Ray> ray = makeRay(origin, dir, maxDistance);
  if (!ray) return std::nullopt;
  NearestRay probe(*ray, {layerMask, hitTriggers});
  impl_->world.rayTest(ray->from, ray->to, probe);
  return probe.hit;
}

void PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance,
                              std::uint32_t layerMask, std::vector<RayHit>& out,
                              bool hitTriggers) const {
  // Cleared before the ray is checked, so an invalid ray leaves an empty list and not old hits.
  out.clear();
  std::optional<Ray> ray = makeRay(origin, dir, maxDistance);
  if (!ray) return;
  EveryRay probe(*ray, {layerMask, hitTriggers}, out);
  impl_->world.rayTest(ray->from, ray->to, probe);
  std::sort(out.begin(), out.end(),
            [](const RayHit& l, const RayHit& r) { return l.distance < r.distance; });
}

// Built as a kinematic capsule with unit scale: the solver does not push it, but dynamic bodies
// still collide with it.
BodyId PhysicsWorld::addCharacter(float radius, float height, int layer, void* user,
                                  const Vec3& pos) {
  BodyDesc desc;
  desc.shape.kind = ShapeKind::Capsule;
  desc.shape.radius = radius;
  desc.shape.height = height;
  desc.motion = Motion::Kinematic;
  desc.layer = layer;
  desc.user = user;
  return impl_->add(desc, pos, Quat::identity(), {1, 1, 1}, true);
}

Vec3 PhysicsWorld::moveCharacter(BodyId id, const Vec3& displacement) {
  Body& body = impl_->get(id);
  if (!body.character) throw std::invalid_argument("moveCharacter needs a character body");
  return impl_->moveCharacter(body, displacement);
}

// Holds the answer of the last moveCharacter(); setPose() does not refresh it.
bool PhysicsWorld::grounded(BodyId id) const {
  return impl_->get(id).grounded;
}

void PhysicsWorld::addVehicle(BodyId chassis, const VehicleDesc& desc) {
  impl_->addVehicle(impl_->get(chassis), desc);
}

bool PhysicsWorld::isVehicle(BodyId chassis) const {
  return impl_->vehicles.contains(chassis);
}

void PhysicsWorld::driveVehicle(BodyId chassis, float engineForce, float brake, float steering,
                                float unsteeredBrake) {
  Vehicle& v = impl_->vehicle(chassis);
  for (int i = 0; i < v.car->getNumWheels(); ++i) {
    const WheelDesc& w = v.wheels[static_cast<std::size_t>(i)];
    v.car->applyEngineForce(w.driven ? engineForce : 0, i);
    v.car->setBrake(w.steered ? brake : brake + unsteeredBrake, i);
    v.car->setSteeringValue(w.steered ? steering : 0, i);
  }
}

void PhysicsWorld::resetVehicle(BodyId chassis, const Vec3& pos, const Quat& rot) {
  Vehicle& v = impl_->vehicle(chassis);
  setPose(chassis, pos, rot);
  setVelocity(chassis, {});
  setAngularVelocity(chassis, {});
  for (int i = 0; i < v.car->getNumWheels(); ++i) {
    btWheelInfo& info = v.car->getWheelInfo(i);
    info.m_rotation = 0;
    info.m_deltaRotation = 0;
    info.m_skidInfo = 1;
  }
  v.car->resetSuspension();
  for (int i = 0; i < v.car->getNumWheels(); ++i) v.car->updateWheelTransform(i, false);
}

WheelPose PhysicsWorld::wheelPose(BodyId chassis, int wheel) const {
  const Vehicle& v = impl_->vehicle(chassis);
  if (wheel < 0 || wheel >= v.car->getNumWheels()) throw std::out_of_range("no such wheel");
  // The step leaves every wheel's transform and contact as of its own ray cast.
  const btWheelInfo& info = v.car->getWheelInfo(wheel);
  const btTransform& t = info.m_worldTransform;
  return {toVec(t.getOrigin()), toQuat(t.getRotation()), info.m_raycastInfo.m_isInContact};
}

float PhysicsWorld::vehicleSpeed(BodyId chassis) const {
  // Bullet reports km/h: 36 becomes 10 m/s. The value is negative when the chassis moves backwards
  // along its z axis.
  return impl_->vehicle(chassis).car->getCurrentSpeedKmHour() / 3.6f;
}

void PhysicsWorld::setPairIgnored(BodyId a, BodyId b, bool ignored) {
  // A body ignoring itself would end up in its own partner list.
  if (a == b) return;
  impl_->setPairIgnored(impl_->get(a), impl_->get(b), ignored);
}

}  // namespace engine
