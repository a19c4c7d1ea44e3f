#pragma once
// Scene objects: a name, tag, layer, activation, a place in the hierarchy, a transform and the
// components they carry. Objects are owned by the engine; everything else refers to them
// through plain pointers valid for the current frame, or through Ref<Object> across frames.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class Object;

struct Transform {
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  // Every change of a pose comes through these (and the world setters below): the physics world
  // learns from them which objects moved, so what stood still costs a ray or a step nothing.
  void setLocalPosition(const Vec3& p) {
    const bool changed = !(p == localPosition_);
    localPosition_ = p;
    if (changed) moved();
  }
  void setLocalRotation(const Quat& r) {
    const bool changed = !(r == localRotation_);
    localRotation_ = r;
    if (changed) moved();
  }
  void setLocalScale(const Vec3& s) {
    const bool changed = !(s == localScale_);
    localScale_ = s;
    if (changed) moved();
  }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& world);
  void setRotation(const Quat& world);
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(Quat::euler(deg)); }
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  // Local point to world and back.
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;

  // Needs owner_ to be set, which Object can do as a friend. A Transform created on its own has a
  // null owner and must not be asked for its object.
  Object& object() const { return *owner_; }

 private:
  friend class Object;
  friend class PhysicsBridge;
  void moved() {
    if (!movedQueued_) queueMoved();
  }
  void queueMoved();
  Object* owner_ = nullptr;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  bool movedQueued_ = false;  // on the physics bridge's list of objects moved since its last sync
};

class Object : public Referable {
 public:
  Object(Engine& engine, std::string name);
  ~Object() override;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // 0..31

  bool activeSelf() const { return activeSelf_; }
  // A stored flag, not a walk up the parents. It starts false while activeSelf_ starts true, so a
  // new object counts as inactive until the flag is first refreshed.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* parent() const { return parent_; }
  // Reparents; keeps the world pose when `keepWorld` is set.
  void setParent(Object* parent, bool keepWorld = true);
  // This is the live list, so a loop that reparents children while walking it has to work on a
  // copy.
  const std::vector<Object*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Object* child(int index) const;
  // Direct child with this name; a path "a/b" walks down.
  Object* findChild(std::string_view nameOrPath) const;
  Object* root();
  bool isDescendantOf(const Object* o) const;

  template <class T, class... Args>
  T& addComponent(Args&&... args);
  Component& addComponent(std::unique_ptr<Component> c, const TypeInfo* type, std::uint32_t hooks,
                          const HookRunners* runners = nullptr);
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;
  // Calls `fn(T&)` for the components getComponentsInChildren would list, in the same order,
  // without building the list: for steps that run every frame.
  template <class T, class Fn>
  void forEachComponentInChildren(Fn fn, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // By-name messages: every component here with that operation runs it. Upwards adds the
  // ancestors, nearest first. Inactive objects receive nothing.
  bool sendMessage(std::string_view op, bool requireReceiver = false);
  bool sendMessage(std::string_view op, int arg, bool requireReceiver = false);
  bool sendMessage(std::string_view op, float arg, bool requireReceiver = false);
  bool sendMessage(std::string_view op, std::string_view arg, bool requireReceiver = false);
  bool sendMessage(std::string_view op, Object* arg, bool requireReceiver = false);
  bool sendMessageUpwards(std::string_view op, bool requireReceiver = false);
  bool sendMessageUpwards(std::string_view op, Object* arg, bool requireReceiver = false);

  // Reports the pending mark, so it can be true while the object is still in memory.
  bool destroyed() const { return destroyPending_; }

 private:
  friend class Engine;
  friend class Component;
  friend struct Transform;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
  void refreshActive(bool parentActive);
  void transformMoved();
  template <class A>
  bool dispatch(std::string_view op, const A& arg, bool upwards, bool requireReceiver);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool awakeDone_ = false;
  bool inWorld_ = false;  // staged objects of a scene being built are not yet
  bool persistent_ = false;
  bool destroyPending_ = false;
  // Points back at its Object through owner_, so an Object has to keep one address for its whole
  // life.
  Transform transform_;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T, class... Args>
T& Object::addComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  addComponent(std::move(c), typeInfoOf<T>(), hookMaskOf<T>(), &kHookRunnersOf<T>);
  return ref;
}

template <class T>
T* Object::getComponent() const {
  // dynamic_cast lets T be a base class as well as the exact type. The first match in list order
  // wins, whether or not it is enabled.
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
  return out;
}

template <class T>
void Object::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  // Prunes the whole subtree: nothing below an inactive object is looked at either.
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (Object* ch : children_) {
    ch->collectInChildren(out, includeInactive, firstOnly);
    // With firstOnly, out must be empty on entry, because a non-empty list is how a deeper call
    // signals a find. If children B and C both carry T, B's is pushed, the loop ends here and C is
    // not visited.
    if (firstOnly && !out.empty()) return;
  }
}

template <class T, class Fn>
void Object::forEachComponentInChildren(Fn fn, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) fn(*t);
  for (Object* ch : children_) ch->forEachComponentInChildren<T>(fn, includeInactive);
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
  for (Object* ch : children_)
    if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* Object::getComponentInParent() const {
  // Begins with this object, so a match here beats one on an ancestor. Activation is not tested.
  for (const Object* o = this; o; o = o->parent_)
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

// Defined in this header because the body needs Object to be a complete type.
template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace engine
