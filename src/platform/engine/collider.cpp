/*
 * Connects colliders and rigid bodies to the physics world. Enabling a collider attaches it to the
 * physics bridge and disabling detaches it; shape() describes its geometry with the object's scale
 * worked in, except for characters. Rigidbody holds no body of its own: it reaches the one
 * belonging to the Collider on the same object. Characters move through the physics world, which
 * decides where they end up.
 */
#include "platform/engine/collider.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/type_registry.h"

namespace engine {

// Applied as a single impulse, not as a force over time. Without a body, or on a kinematic one, it
// does nothing.
void Rigidbody::addForce(const Vec3& impulse) {
  if (auto* c = getComponent<Collider>(); c && c->hasBody() && !isKinematic)
    engine().physics().applyImpulse(c->body(), impulse);
}

Vec3 Rigidbody::velocity() const {
  auto* c = getComponent<Collider>();
  return c && c->hasBody() ? engine().physics().velocity(c->body()) : Vec3{};
}

void Rigidbody::setVelocity(const Vec3& v) {
  if (auto* c = getComponent<Collider>(); c && c->hasBody() && !isKinematic)
    engine().physics().setVelocity(c->body(), v);
}

Motion Collider::motion() const {
  // While attached, the stored motion is the answer, so changing isKinematic or the Rigidbody
  // doesn't alter it until the collider is detached.
  if (attached_) return motion_;
  auto* rb = getComponent<Rigidbody>();
  if (!rb) return Motion::Static;
  return rb->isKinematic ? Motion::Kinematic : Motion::Dynamic;
}

void Collider::onEnable() {
  engine().physicsBridge().attach(*this);
}
void Collider::onDisable() {
  engine().physicsBridge().detach(*this);
}

namespace {
// A mirrored object has a negative scale, which would otherwise give negative extents, radii or
// heights.
Vec3 absScale(const Transform& t) {
  Vec3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
}  // namespace

ShapeDesc BoxCollider::shape() const {
  Vec3 s = absScale(transform());
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  // Size is the full edge length: size 2 at scale 3 gives a half extent of 3.
  d.halfExtents = {size.x * s.x * 0.5f, size.y * s.y * 0.5f, size.z * s.z * 0.5f};
  d.center = {center.x * s.x, center.y * s.y, center.z * s.z};
  return d;
}

ShapeDesc SphereCollider::shape() const {
  Vec3 s = absScale(transform());
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  // A sphere can't stretch, so the largest axis sets its radius: 0.5 at scale (1, 2, 3) becomes
  // 1.5.
  d.radius = radius * std::fmax(s.x, std::fmax(s.y, s.z));
  d.center = {center.x * s.x, center.y * s.y, center.z * s.z};
  return d;
}

ShapeDesc CapsuleCollider::shape() const {
  Vec3 s = absScale(transform());
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  // The capsule stands along y: the wider of x and z scales its radius, and y alone its height.
  d.radius = radius * std::fmax(s.x, s.z);
  d.height = height * s.y;
  d.center = {center.x * s.x, center.y * s.y, center.z * s.z};
  return d;
}

// Uses radius, height and center as they are; the transform's scale has no effect on a character.
ShapeDesc CharacterBody::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.radius = radius;
  d.height = height;
  d.center = center;
  return d;
}

Vec3 CharacterBody::move(const Vec3& displacement) {
  // Without a body there is nothing to collide with, so the full displacement is applied directly.
  if (!hasBody()) {
    transform().setPosition(transform().position() + displacement);
    return transform().position();
  }
  // The returned position can differ from the one asked for, so callers should use it instead of
  // adding the displacement themselves.
  Vec3 p = engine().physics().moveCharacter(body(), displacement);
  transform().setPosition(p);
  // Read back from the transform, not taken from p, so it matches exactly what a later comparison
  // with the transform would see.
  syncedPosition_ = transform().position();  // the world has it already
  return p;
}

bool CharacterBody::grounded() const {
  return hasBody() && engine().physics().grounded(body());
}

namespace {
// Registers the fields the box, sphere and capsule share; CharacterBody lists its own and leaves
// isTrigger out.
template <class T>
void colliderFields(TypeBuilder<T>& t) {
  t.field("isTrigger", &T::isTrigger);
  t.field("center", &T::center);
}
}  // namespace
void registerCollider(engine::TypeRegistry& registry) {
  registry.add<Rigidbody>("Rigidbody", [](auto& t) {
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("mass", &Rigidbody::mass);
  });
  registry.add<BoxCollider>("BoxCollider", [](auto& t) {
    colliderFields(t);
    t.field("size", &BoxCollider::size);
  });
  registry.add<SphereCollider>("SphereCollider", [](auto& t) {
    colliderFields(t);
    t.field("radius", &SphereCollider::radius);
  });
  registry.add<CapsuleCollider>("CapsuleCollider", [](auto& t) {
    colliderFields(t);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
  });
  registry.add<CharacterBody>("CharacterBody", [](auto& t) {
    t.field("center", &CharacterBody::center);
    t.field("radius", &CharacterBody::radius);
    t.field("height", &CharacterBody::height);
  });
}

}  // namespace engine
