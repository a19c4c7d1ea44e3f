#pragma once
// The component base. Hooks, in the order they run for one component:
//   awake        once, when its object is first active in the hierarchy (even if the component
//                is disabled). All awakes of a loaded scene run before any start.
//   onEnable     each time it becomes active and enabled.
//   start        once, before its first fixed step and first per-frame step; runs in the
//                start pass of the frame after it was first enabled (or of the first frame of
//                a loaded scene). Every sibling exists and is awake by then.
//   fixedUpdate  at each fixed step (none while the time scale is 0).
//   onTriggerEnter/Exit, onCollisionEnter  after the physics step that began or ended contact.
//   update       once per frame, also while the time scale is 0.
//   lateUpdate   once per frame, after routines and timed calls.
//   onDisable    each time it stops being active and enabled.
//   onDestroy    once, at the end of the frame in which it (or its object) was destroyed.
// No hook but awake/onEnable/onDisable/onDestroy runs on an inactive object or a disabled
// component. A component pays only for the hooks it overrides.
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace engine {

class Object;
class Engine;
class Collider;
struct Transform;
struct TypeInfo;

// The registered type of a component class, or null for an unregistered one (test fixtures).
const TypeInfo* findTypeInfo(const std::type_info& type);
template <class T>
const TypeInfo* typeInfoOf() {
  return findTypeInfo(typeid(T));
}

struct Collision {
  Collider* collider = nullptr;  // the other collider
  Object* object = nullptr;      // the other object
  float relativeSpeed = 0;
};

enum HookBits : std::uint32_t {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookTriggerEnter = 1u << 3,
  kHookTriggerExit = 1u << 4,
  kHookCollisionEnter = 1u << 5,
  // Not a hook: the component moves its object (a body, a walking character), so colliders on
  // the object and below it follow it into the physics world. Declared by a class with
  // `static constexpr bool kMovesItsObject = true;`.
  kMovesObject = 1u << 6,
  // Not a hook: the component is a collider (`static constexpr bool kIsCollider = true;`), so
  // the physics bridge finds an object's colliders without a type search.
  kColliderComponent = 1u << 7,
};

struct HookRunners;

class Component : public Referable {
 public:
  ~Component() override = default;

  Object& object() const { return *object_; }
  Engine& engine() const;
  Transform& transform() const;
  const TypeInfo* type() const { return type_; }
  std::uint32_t hooks() const { return hooks_; }

  bool enabled() const { return enabled_; }
  bool destroyed() const { return destroyed_; }  // destroyed, gone at the end of the frame
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  T* getComponent() const;

  // Routines belong to this component: deactivating its object or destroying it ends them.
  // Starting one on an inactive object logs an error and returns 0.
  RoutineId startRoutine(Routine r);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();
  bool isRoutineRunning(RoutineId id) const;

  // Timed calls of a registered operation, after `delay` seconds of game time.
  void invoke(std::string_view operation, float delay);
  void cancelInvoke(std::string_view operation = {});
  bool isInvoking(std::string_view operation = {}) const;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}

 private:
  friend class Object;
  friend class Engine;

  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  const HookRunners* runners_ = nullptr;  // null: hooks through the vtable one by one
  std::uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // onEnable delivered, onDisable not yet
  bool started_ = false;
  bool startPending_ = false;
  bool destroyed_ = false;
  int slots_[3] = {-1, -1, -1};  // places in the engine's update, fixed and late lists
};

// A throw out of any hook, routine, timed call or message is handled one way: the engine logs
// "<type> on <object>: <hook> threw: <what>" as an error and play goes on with the next
// component. Called from inside a catch block.
void reportHookException(const Component& c, std::string_view hook);

template <class Fn>
void guardHook(Component& c, std::string_view hook, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    reportHookException(c, hook);
  }
}

// Which hooks T overrides, worked out at compile time.
template <class T>
constexpr std::uint32_t hookMaskOf() {
  std::uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
    m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
    m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>)
    m |= kHookTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
    m |= kHookTriggerExit;
  if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter),
                                void (Component::*)(const Collision&)>)
    m |= kHookCollisionEnter;
  if constexpr (requires { T::kMovesItsObject; })
    if (T::kMovesItsObject) m |= kMovesObject;
  if constexpr (requires { T::kIsCollider; })
    if (T::kIsCollider) m |= kColliderComponent;
  return m;
}

// Runs one per-frame hook over entries [begin, end) of an engine list that all hold components
// of one class, called through the class so the hook is inlined into the loop: components of a
// kind made together sit together in the lists, and a crowd of them costs little more than the
// work. Entries are read again at each step: an earlier hook may have taken one out.
using HookRun = void (*)(std::vector<Component*>& list, std::size_t begin, std::size_t end);
struct HookRunners {
  HookRun run[3];  // update, fixedUpdate, lateUpdate
};

namespace detail {
// A qualified call: through the class, not the vtable (a member pointer would still go through
// it), so the compiler inlines the hook.
template <class T, int L>
void runHook(std::vector<Component*>& list, std::size_t begin, std::size_t end) {
  constexpr std::string_view kNames[3] = {"update", "fixedUpdate", "lateUpdate"};
  for (std::size_t k = begin; k < end; ++k) {
    Component* c = list[k];
    if (!c) continue;
    guardHook(*c, kNames[L], [c] {
      T* t = static_cast<T*>(c);
      if constexpr (L == 0)
        t->T::update();
      else if constexpr (L == 1)
        t->T::fixedUpdate();
      else
        t->T::lateUpdate();
    });
  }
}
}  // namespace detail

template <class T>
inline constexpr HookRunners kHookRunnersOf = {
    {&detail::runHook<T, 0>, &detail::runHook<T, 1>, &detail::runHook<T, 2>}};

}  // namespace engine
