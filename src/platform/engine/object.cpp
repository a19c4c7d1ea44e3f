/*
 * Keeps the object tree consistent: poses are stored relative to the parent, and world values are
 * worked out by climbing the parent chain at each call, with nothing cached. Activation flows the
 * other way, from parent to children, and decides when component hooks run and routines end.
 * Changes of pose, layer or parent are passed to the physics bridge only while the object is in
 * the world and a bridge exists. Messages, routines and delayed calls go from components through
 * to the operation table or the scheduler.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/type_registry.h"

namespace engine {

// ---- transform ----

Vec3 Transform::position() const {
  const Object* p = owner_->parent();
  return p ? p->transform().transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Object* p = owner_->parent();
  return p ? p->transform().rotation() * localRotation_ : localRotation_;
}

// Multiplies axis by axis and ignores rotation: a parent scale of (2, 1, 1) over a local (3, 1, 1)
// gives (6, 1, 1).
Vec3 Transform::lossyScale() const {
  const Object* p = owner_->parent();
  if (!p) return localScale_;
  Vec3 s = p->transform().lossyScale();
  return {s.x * localScale_.x, s.y * localScale_.y, s.z * localScale_.z};
}

// Scale comes first, then rotation, then translation. With scale 2, no rotation and position (5,
// 0, 0), local (1, 0, 0) becomes (7, 0, 0).
Vec3 Transform::transformPoint(const Vec3& local) const {
  Vec3 s = lossyScale();
  return position() + rotation() * Vec3{local.x * s.x, local.y * s.y, local.z * s.z};
}

// Undoes transformPoint in reverse order, so the division by scale must come last. An axis scaled
// to zero has no inverse and yields 0 rather than infinity.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  Vec3 s = lossyScale();
  Vec3 v = rotation().inverse() * (world - position());
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::setPosition(const Vec3& world) {
  const Object* p = owner_->parent();
  setLocalPosition(p ? p->transform().inverseTransformPoint(world) : world);
}

// The parent's inverse goes on the left because rotation() multiplies parent by local. Only this
// product is normalized; a root stores the given value as it is.
void Transform::setRotation(const Quat& world) {
  const Object* p = owner_->parent();
  setLocalRotation(p ? (p->transform().rotation().inverse() * world).normalized() : world);
}

void Transform::queueMoved() {
  owner_->transformMoved();
}

// ---- object ----

Object::Object(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
  transform_.owner_ = this;
}

void Object::transformMoved() {
  if (inWorld_ && engine_->physics_) engine_->physics_->moved(*this);
}

Object::~Object() {
  if (transform_.movedQueued_ && engine_->physics_) engine_->physics_->forget(*this);
}

void Object::setTag(std::string t) {
  tag_ = std::move(t);
  engine_->camerasChanged();  // the main camera is found by its tag
}

// The comparison uses the clamped value, so asking for 40 on an object already at 31 tells physics
// nothing.
void Object::setLayer(int layer) {
  const int before = layer_;
  layer_ = std::clamp(layer, 0, 31);
  if (layer_ != before && inWorld_ && engine_->physics_) engine_->physics_->layerChanged(*this);
}

Object* Object::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Descends one name per slash, taking the first child that matches and isn't being destroyed.
// There is no backtracking: with two children "a", "a/b" is looked up only under the first. An
// empty path gives null, not this object.
Object* Object::findChild(std::string_view path) const {
  const Object* o = this;
  while (o && !path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (Object* c : o->children_)
      if (!c->destroyPending_ && c->name_ == part) {
        next = c;
        break;
      }
    o = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(o == this ? nullptr : o);
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// Counts an object as its own descendant, which lets setParent refuse both itself and anything
// below it with one test.
bool Object::isDescendantOf(const Object* o) const {
  for (const Object* p = this; p; p = p->parent_)
    if (p == o) return true;
  return false;
}

void Object::setParent(Object* parent, bool keepWorld) {
  if (parent == parent_ || (parent && parent->isDescendantOf(this))) return;
  // The world pose must be read before the links change, since it depends on the old parent.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else if (inWorld_) {
    std::erase(engine_->sceneRoots_, this);
    std::erase(engine_->persistentRoots_, this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    // A child can't stay persistent by itself; if it is detached later it joins the scene's roots.
    persistent_ = false;
  } else if (inWorld_) {
    engine_->sceneRoots_.push_back(this);
  }
  // Only position and rotation are kept. The local scale is untouched, so the world scale may
  // change with the new parent.
  if (keepWorld) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
  }
  if (inWorld_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  // Under a moving parent its colliders now follow it; and a new parent may move it.
  if (inWorld_ && engine_->physics_) engine_->physics_->refreshFollowing(*this);
  transform_.moved();
}

// Under an inactive parent only the flag changes; the hooks wait until the parent becomes active.
void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (inWorld_ && !destroyPending_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Brings this subtree's hooks in line with its activation. Activation runs parents before
// children; deactivation ends every component's routines on the way.
void Object::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    bool first = !awakeDone_;
    awakeDone_ = true;
    // Indexed because an awake hook may add components and reallocate the vector; the component
    // pointer itself stays valid, as the vector holds owning pointers.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      // The per-component flag catches those added after the object's first activation that have
      // not been awoken yet.
      if (first || !c->awoken_) {
        c->awoken_ = true;
        guardHook(*c, "awake", [c] { c->awake(); });
      }
      // Checked afresh because awake may have deactivated the object or disabled the component.
      if (activeInHierarchy_ && c->enabled_ && !c->live_) engine_->componentBecameLive(*c);
    }
  } else {
    for (auto& c : components_) {
      if (c->live_) engine_->componentStoppedLive(*c);
      engine_->scheduler().stopAll(*c);
    }
  }
  // Passes the current state rather than `now`, so children stay inactive if a hook switched this
  // object off meanwhile.
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->refreshActive(activeInHierarchy_);
}

// The owner, type and hooks are set before the engine hears of the component. The returned
// reference survives later additions, since only the owning pointers move.
Component& Object::addComponent(std::unique_ptr<Component> c, const TypeInfo* type,
                                std::uint32_t hooks, const HookRunners* runners) {
  c->object_ = this;
  c->type_ = type;
  c->hooks_ = hooks;
  c->runners_ = runners;
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (inWorld_) engine_->afterAddComponent(*this, ref);
  return ref;
}

// Delivers to every component that knows the operation, without stopping at the first, and
// disabled components receive it too. Going upwards, an inactive object is skipped but its
// ancestors are still tried. A call counts as received only when callOperation returns true.
template <class A>
bool Object::dispatch(std::string_view op, const A& arg, bool upwards, bool requireReceiver) {
  bool received = false;
  for (Object* o = this; o; o = upwards ? o->parent_ : nullptr) {
    if (!o->activeInHierarchy_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_ || !c->type_ || !c->type_->op(op)) continue;
      if (callOperation(*c, op, OpArg{arg})) received = true;
    }
  }
  if (!received && requireReceiver)
    engine_->logError("SendMessage " + std::string(op) + " has no receiver on " + name_);
  return received;
}

bool Object::sendMessage(std::string_view op, bool req) {
  return dispatch(op, std::monostate{}, false, req);
}
bool Object::sendMessage(std::string_view op, int a, bool req) {
  return dispatch(op, a, false, req);
}
bool Object::sendMessage(std::string_view op, float a, bool req) {
  return dispatch(op, a, false, req);
}
bool Object::sendMessage(std::string_view op, std::string_view a, bool req) {
  return dispatch(op, std::string(a), false, req);
}
bool Object::sendMessage(std::string_view op, Object* a, bool req) {
  return dispatch(op, a, false, req);
}
bool Object::sendMessageUpwards(std::string_view op, bool req) {
  return dispatch(op, std::monostate{}, true, req);
}
bool Object::sendMessageUpwards(std::string_view op, Object* a, bool req) {
  return dispatch(op, a, true, req);
}

// ---- component ----

Engine& Component::engine() const {
  return object_->engine();
}
Transform& Component::transform() const {
  return object_->transform();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_->activeInHierarchy();
}

// The choice is remembered even while the object is inactive; refreshActive reads it on
// activation. Testing `live_` keeps the engine from being told twice.
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!object_->inWorld_ || destroyed_) return;
  if (on && object_->activeInHierarchy() && !live_) engine().componentBecameLive(*this);
  if (!on && live_) engine().componentStoppedLive(*this);
}

// Returns 0 when refused. The test is on the object's activation, not on `enabled_`, so a disabled
// component may still start routines.
RoutineId Component::startRoutine(Routine r) {
  if (!object_->activeInHierarchy() || destroyed_) {
    engine().logError("Coroutine couldn't be started because the game object '" + object_->name() +
                      "' is inactive!");
    return 0;
  }
  return engine().scheduler().start(*this, std::move(r));
}

void Component::stopRoutine(RoutineId id) {
  engine().scheduler().stop(id);
}
void Component::stopAllRoutines() {
  engine().scheduler().stopAll(*this);
}
bool Component::isRoutineRunning(RoutineId id) const {
  return engine().scheduler().running(id);
}

// The scheduler gets an absolute due time: a delay of 1.5 at time 12 is due at 13.5. Unlike
// startRoutine, this doesn't check for activation.
void Component::invoke(std::string_view op, float delay) {
  engine().scheduler().invoke(*this, std::string(op),
                              engine().time().time + static_cast<double>(delay));
}
void Component::cancelInvoke(std::string_view op) {
  engine().scheduler().cancelInvoke(*this, op);
}
bool Component::isInvoking(std::string_view op) const {
  return engine().scheduler().isInvoking(*this, op);
}

}  // namespace engine
