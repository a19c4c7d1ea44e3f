#include "platform/engine/physics_bridge.h"

#include <algorithm>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"

namespace engine {

Object* RaycastHit::object() const {
  return collider ? &collider->object() : nullptr;
}

// The first removals of a play session (a character's death) come in a steady frame: room for a
// few keeps them from allocating.
PhysicsBridge::PhysicsBridge(Engine&) : world_(std::make_unique<PhysicsWorld>()) {
  detached_.reserve(64);
  removing_.reserve(64);
}

PhysicsBridge::~PhysicsBridge() {
  // The bodies go away with world_. Without clearing the flag, a later attach() would take the
  // collider for attached and return at once.
  for (Collider* c : colliders_) c->attached_ = false;
}

// Moved with something that moves its object: on it or above it.
bool PhysicsBridge::carried(const Collider& c) {
  for (const Object* o = &c.object(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (comp->hooks() & kMovesObject) return true;
  return false;
}

namespace {
// The nearest character body on `c`'s object or above it, `c` itself aside.
CharacterBody* carrierOf(const Collider& c) {
  for (const Object* o = &c.object(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (comp->hooks() & kMovesObject)
        if (auto* ch = dynamic_cast<CharacterBody*>(comp.get());
            ch && ch != &c && ch->hasBody() && !ch->destroyed())
          return ch;
  return nullptr;
}
}  // namespace

// A character is neither blocked by nor in contact with the colliders it carries (hit zones,
// held things): they move with it, so it could never walk out of one it stands inside.
void PhysicsBridge::settleCarrier(Collider& c) {
  const CharacterBody* ch = carrierOf(c);
  const BodyId now = ch ? ch->body_ : 0;
  if (now == c.carrier_) return;
  if (c.carrier_ && world_->contains(c.carrier_))
    world_->setPairIgnored(c.body_, c.carrier_, false);
  c.carrier_ = now;
  if (now) world_->setPairIgnored(c.body_, now, true);
}

void PhysicsBridge::attach(Collider& c) {
  if (c.attached_) return;
  Transform& t = c.transform();
  if (auto* ch = dynamic_cast<CharacterBody*>(&c)) {
    c.body_ = world_->addCharacter(ch->radius, ch->height, c.object().layer(), &c, t.position());
  } else {
    BodyDesc d;
    d.shape = c.shape();
    d.motion = c.motion();
    d.trigger = c.isTrigger;
    d.layer = c.object().layer();
    d.user = &c;
    if (auto* rb = c.getComponent<Rigidbody>()) d.mass = rb->mass;
    c.body_ = world_->add(d, t.position(), t.rotation());
  }
  c.motion_ = c.motion();  // read before attached_ makes motion() answer from the cache
  c.syncedPosition_ = t.position();
  c.syncedRotation_ = t.rotation();
  c.attached_ = true;
  c.follows_ = c.motion_ != Motion::Static || carried(c);
  c.syncedLayer_ = c.object().layer();
  c.syncedTrigger_ = c.isTrigger;
  colliders_.push_back(&c);
  // Fields set right after the collider was added (a trigger switch, a pose) reach the world
  // once, at the next sync.
  if (!c.follows_) fresh_.push_back(&c);
  if (c.follows_) following_.push_back(&c);
  if (c.motion_ == Motion::Dynamic) dynamic_.push_back(&c);
  if (dynamic_cast<CharacterBody*>(&c))
    c.object().forEachComponentInChildren<Collider>(
        [this](Collider& below) {
          if (below.attached_) settleCarrier(below);
        },
        true);
  else
    settleCarrier(c);
}

void PhysicsBridge::detach(Collider& c) {
  if (!c.attached_) return;
  world_->remove(c.body_);
  detached_.emplace_back(c.body_, &c);
  c.attached_ = false;
  c.carrier_ = 0;  // the world dropped its ignored pairs with the body
  std::erase(colliders_, &c);
  if (c.follows_) std::erase(following_, &c);
  if (c.motion_ == Motion::Dynamic) std::erase(dynamic_, &c);
  std::erase(fresh_, &c);
}

void PhysicsBridge::refreshFollowing(Object& o) {
  o.forEachComponentInChildren<Collider>(
      [this](Collider& c) {
        if (!c.attached_) return;
        settleCarrier(c);
        if (c.follows_ || !carried(c)) return;
        c.follows_ = true;
        following_.push_back(&c);
        syncOne(c);
      },
      true);
}

void PhysicsBridge::layerChanged(Object& o) {
  for (const auto& comp : o.components())
    if (auto* c = dynamic_cast<Collider*>(comp.get());
        c && !c->destroyed() && c->attached_ && c->syncedLayer_ != o.layer()) {
      world_->setLayer(c->body_, o.layer());
      c->syncedLayer_ = o.layer();
    }
}

void PhysicsBridge::syncOne(Collider& c) {
  if (c.syncedLayer_ != c.object().layer()) {
    world_->setLayer(c.body_, c.object().layer());
    c.syncedLayer_ = c.object().layer();
  }
  if (c.syncedTrigger_ != c.isTrigger) {
    world_->setTrigger(c.body_, c.isTrigger);
    c.syncedTrigger_ = c.isTrigger;
  }
  // Physics leads dynamic bodies, so their transforms are not pushed; layer and trigger above
  // still are.
  if (c.motion_ == Motion::Dynamic) return;
  const Transform& t = c.transform();
  const Vec3 position = t.position();
  const Quat rotation = t.rotation();
  // Exact comparison against the last pushed pose, so a resting collider costs two transform reads
  // and no call into the world.
  if (position == c.syncedPosition_ && rotation == c.syncedRotation_) return;
  world_->setPose(c.body_, position, rotation);
  c.syncedPosition_ = position;
  c.syncedRotation_ = rotation;
}

void PhysicsBridge::moved(Object& o) {
  o.transform().movedQueued_ = true;
  moved_.push_back(&o);
}

void PhysicsBridge::forget(Object& o) {
  std::erase(moved_, &o);
  o.transform().movedQueued_ = false;
}

void PhysicsBridge::syncBelow(Object& o) {
  for (const auto& comp : o.components())
    if (comp->hooks() & kColliderComponent) {
      auto* c = static_cast<Collider*>(comp.get());
      if (c->attached_ && c->follows_) syncOne(*c);
    }
  for (Object* child : o.children()) syncBelow(*child);
}

// Only colliders that follow moving objects, and of those only the ones on or below an object
// whose transform was written since the last sync: static level geometry stays where it was
// placed, and what stood still costs nothing, so a ray among thousands of colliders pays only
// for what moved since the one before. Kinematic bodies follow their transforms; dynamic bodies
// lead them.
void PhysicsBridge::sync() {
  if (!fresh_.empty()) {
    for (Collider* c : fresh_) syncOne(*c);
    fresh_.clear();
  }
  // By index: a sync never moves a transform, but stays safe if one ever did.
  for (std::size_t i = 0; i < moved_.size(); ++i) {
    Object* o = moved_[i];
    o->transform().movedQueued_ = false;
    syncBelow(*o);
  }
  moved_.clear();
}

void PhysicsBridge::syncStatic(Object& o) {
  o.forEachComponentInChildren<Collider>(
      [this](Collider& c) {
        if (c.attached_ && !c.follows_) syncOne(c);
      },
      true);
}

void PhysicsBridge::syncAll() {
  for (Collider* c : colliders_) syncOne(*c);
}

void PhysicsBridge::fixedStep(float dt) {
  if (colliders_.empty()) return;
  sync();
  // A trigger switch of a moving collider that has not moved reaches the world here.
  for (Collider* c : following_)
    if (c->syncedTrigger_ != c->isTrigger) {
      world_->setTrigger(c->body_, c->isTrigger);
      c->syncedTrigger_ = c->isTrigger;
    }
  // Bodies removed by this step's hooks report on the next step. The two lists trade places and
  // keep their room, so a collider switched off in play (a death) allocates nothing.
  Removed& removed = removing_;
  removed.swap(detached_);
  world_->step(dt);
  for (Collider* c : dynamic_) {
    c->transform().setPosition(world_->position(c->body_));
    c->transform().setRotation(world_->rotation(c->body_));
  }
  dispatch(removed);
  removed.clear();
}

namespace {
template <class Fn>
void toComponents(Collider* self, std::uint32_t hook, Fn fn) {
  if (!self->object().activeInHierarchy()) return;
  const auto& comps = self->object().components();
  // Walks by index and rereads the size each round, because a hook may add components and make the
  // vector reallocate. Ones added this way are reached in the same pass.
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->isActiveAndEnabled() && (c->hooks() & hook)) fn(*c);
  }
}

// The collider behind an event's body, or null once a removed body's collider is destroyed.
Collider* colliderOf(const std::vector<std::pair<BodyId, Ref<Collider>>>& removed, BodyId body,
                     void* user) {
  // Removed ids are checked first: for those the event's user pointer may point at a destroyed
  // collider, while the Ref answers null.
  for (const auto& [id, ref] : removed)
    if (id == body) return ref.get();
  return static_cast<Collider*>(user);
}
}  // namespace

void PhysicsBridge::dispatch(const Removed& removed) {
  // The world's events change only in step(), so hooks that add or remove bodies are safe here.
  for (const ContactEvent& e : world_->events()) {
    Collider* a = colliderOf(removed, e.a, e.userA);
    Collider* b = colliderOf(removed, e.b, e.userB);
    if (!a || !b) continue;
    // The first delivery runs arbitrary hooks that may destroy either collider, so both are held
    // by Ref and tested again before the second side is told.
    Ref<Collider> ra = a, rb = b;
    auto deliver = [&](Collider* self, Collider* other) {
      switch (e.kind) {
        case ContactEvent::TriggerEnter:
          toComponents(self, kHookTriggerEnter, [&](Component& c) {
            guardHook(c, "onTriggerEnter", [&] { c.onTriggerEnter(*other); });
          });
          break;
        case ContactEvent::TriggerExit:
          toComponents(self, kHookTriggerExit, [&](Component& c) {
            guardHook(c, "onTriggerExit", [&] { c.onTriggerExit(*other); });
          });
          break;
        case ContactEvent::CollisionEnter: {
          Collision col{other, &other->object(), e.relativeVelocity.length()};
          toComponents(self, kHookCollisionEnter, [&](Component& c) {
            guardHook(c, "onCollisionEnter", [&] { c.onCollisionEnter(col); });
          });
          break;
        }
      }
    };
    deliver(a, b);
    if (ra && rb) deliver(b, a);
  }
}

std::optional<RaycastHit> PhysicsBridge::raycast(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 bool hitTriggers) {
  // A transform moved since the last step has to reach the world first, or the ray would test the
  // old pose.
  sync();
  auto h = world_->raycast(origin, direction, maxDistance, layerMask, hitTriggers);
  if (!h) return std::nullopt;
  return RaycastHit{h->point, h->normal, h->distance, static_cast<Collider*>(h->user)};
}

void PhysicsBridge::ignoreLayerCollision(int a, int b, bool ignore) {
  // The sense flips here: the bridge speaks of ignoring a pair, the world of colliding.
  world_->setLayerCollision(a, b, !ignore);
}
bool PhysicsBridge::layersCollide(int a, int b) const {
  return world_->layersCollide(a, b);
}

}  // namespace engine
