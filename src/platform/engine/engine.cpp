/*
 * Runs the game frame by frame. step() advances the clock, delivers host messages, runs first
 * starts, fixed steps with physics, updates, routines, timed calls and late updates, then moves
 * scene loads on and clears away what was destroyed. objects_ owns the objects, while the hook
 * lists, root lists and queues hold plain pointers, so a destroy request is queued and carried out
 * once no list is being walked. Scene factories and templates build with staging_ set, which holds
 * back the hooks until the whole tree is linked and refreshActive wakes it.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/engine/files.h"
#include "platform/engine/launch_steps.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/prefs.h"
#include "platform/engine/scene_navigation.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/shell.h"

namespace engine {
namespace {

// These index lists_, listRunners_, kListHooks, Component::slots_ and HookRunners::run alike, so
// the order must stay the same in all of them.
constexpr int kUpdate = 0;
constexpr int kFixed = 1;
constexpr int kLate = 2;
constexpr std::uint32_t kListHooks[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
// With a fixed step of 0.02 s this lets one frame simulate at most 1 s; runFixedSteps drops what
// is still owed beyond that.
constexpr int kMaxFixedStepsPerFrame = 50;

// A name's place is its Key value, as both lookups below cast between the two. The assert catches
// a wrong count but not a wrong order.
constexpr std::string_view kKeyNames[] = {
    "Escape", "Delete",    "Space",       "Return", "Tab",    "W",      "A",     "S", "D",
    "E",      "F",         "Q",           "R",      "Z",      "X",      "C",     "M", "P",
    "B",      "LeftShift", "LeftControl", "Alpha1", "Alpha2", "Alpha3", "Alpha4"};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

// Puts preference writes and commits into the trace, and storage failures into the log.
class PrefsTracer : public PrefsObserver {
 public:
  explicit PrefsTracer(Engine& e) : engine_(e) {}
  void onPrefWrite(std::string_view key, const PrefValue& v) override {
    if (const int* i = std::get_if<int>(&v))
      engine_.trace().emit(engine_trace::kPrefWrite,
                           {{"key", std::string(key)}, {"value", std::int64_t{*i}}});
    else
      engine_.trace().emit(engine_trace::kPrefWrite,
                           {{"key", std::string(key)}, {"value", std::get<std::string>(v)}});
  }
  void onPrefErase() override { engine_.trace().emit(engine_trace::kPrefEraseAll); }
  // A store that cannot save fails at every frame that writes: the log says so once, and once
  // more when saving works again.
  void onPrefCommit(bool ok, std::string_view error) override {
    engine_.trace().emit(engine_trace::kPrefCommit, {{"ok", ok}});
    // The flags have opposite senses, so unequal means steady: ok true with failing_ false is a
    // store that goes on working. Equal values mean the state has flipped.
    if (ok != failing_) return;  // no change
    failing_ = !ok;
    if (failing_)
      engine_.logError("preferences not saved: " + std::string(error));
    else
      engine_.log("preferences saved again");
  }

 private:
  Engine& engine_;
  bool failing_ = false;
};

}  // namespace

// The match is exact, including case; an unknown name gives nullopt.
std::optional<Key> keyFromName(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

// k must be a real key: Key::Count has no entry in the table.
std::string_view keyName(Key k) {
  return kKeyNames[static_cast<std::size_t>(k)];
}

// Only the change from up to held marks the key as gone down, so repeated presses of a held key
// give one down edge.
void Input::press(Key k) {
  if (!held_[idx(k)]) down_[idx(k)] = true;
  held_[idx(k)] = true;
}

// A key pressed and released between two frames keeps both its down and its up mark until
// endFrame, so a quick tap is still seen.
void Input::release(Key k) {
  if (held_[idx(k)]) up_[idx(k)] = true;
  held_[idx(k)] = false;
}

// Only the edges are cleared; held_ lasts until the release.
void Input::endFrame() {
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(up_), std::end(up_), false);
}

// ---- engine ----

Engine::Engine(EngineSettings settings)
    : settings_(std::move(settings)),
      scheduler_(std::make_unique<Scheduler>(*this)),
      random_(settings_.seed) {
  time_.fixedDeltaTime = settings_.fixedDeltaTime;
  trace_.setStamp([this](TraceRecord& r) {
    r.frame = time_.frameCount;
    r.gameTime = time_.time;
    r.realTime = time_.realTime;
  });
  shell_ = std::make_shared<RecordingShell>(*this);
  // Comes after the trace stamp is set, because problems found while loading are logged, and a log
  // line can become a trace record.
  openPrefs(settings_.prefsPath);
  for (auto& l : lists_) l.reserve(1024);
  for (auto& l : listRunners_) l.reserve(1024);
  // The first destruction of a play session (a fade's overlay, a spent effect) happens in a
  // steady frame: room for a few keeps it from allocating.
  for (auto* q : {&destroyQueue_, &destroyingObjects_}) q->reserve(64);
  for (auto* q : {&componentDestroyQueue_, &destroyingComponents_}) q->reserve(64);
}

Engine::~Engine() {
  // Components may hold routines; end those before the objects go.
  scheduler_.reset();
  physics_.reset();
  navigation_.reset();
  objects_.clear();
}

// The old store is flushed before it is replaced, so its last writes go to the old path. The
// tracer is made once and keeps its failing state across stores; the store is given a plain
// pointer to it.
void Engine::openPrefs(const std::string& path) {
  if (prefs_) prefs_->flush();
  if (!prefsTracer_) prefsTracer_ = std::make_unique<PrefsTracer>(*this);
  settings_.prefsPath = path;
  prefs_ = std::make_unique<Prefs>(path);
  prefs_->setWaitEachFrame(settings_.prefsWaitEachFrame);
  prefs_->setObserver(prefsTracer_.get());
  for (const std::string& problem : prefs_->loadProblems()) logError(problem);
}

// Made on first use. The frame code tests physics_ instead of calling this, so a game that never
// asks for physics does not create a world.
PhysicsBridge& Engine::physicsBridge() {
  if (!physics_) physics_ = std::make_unique<PhysicsBridge>(*this);
  return *physics_;
}

// Made on first use, which is at the latest the first successful scene change, as replaceScene
// calls it.
SceneNavigation& Engine::sceneNavigation() {
  if (!navigation_) navigation_ = std::make_unique<SceneNavigation>(*this);
  return *navigation_;
}

Navigation& Engine::navigation() {
  return sceneNavigation();
}

PhysicsWorld& Engine::physics() {
  return physicsBridge().world();
}

void Engine::setTimeScale(float s) {
  // Negative scales become 0, a pause; NaN and infinity become 1.
  time_.timeScale = std::isfinite(s) ? std::max(0.0f, s) : 1.0f;
}

void Engine::setScreenSize(int w, int h) {
  settings_.screenWidth = std::max(1, w);
  settings_.screenHeight = std::max(1, h);
}

// The shift keeps the top 53 bits of a 64-bit draw, and the factor is 2^-53, so u lies in [0, 1).
// With lo 2, hi 6 and u 0.25 the result is 3. Rounding u to float can give exactly 1, so hi itself
// is a possible result.
float Engine::randomRange(float lo, float hi) {
  // Drawn from the raw bits so a seed gives the same numbers on every standard library.
  double u = static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
  return lo + static_cast<float>(u) * (hi - lo);
}

// ---- frame ----

void Engine::step(float frameTime) {
  // A negative, NaN or infinite frame time counts as 0, so the clocks never run backwards or turn
  // into NaN here.
  float dt = std::isfinite(frameTime) ? std::max(0.0f, frameTime) : 0.0f;
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  time_.realTime += dt;
  // Only game time is capped and scaled. With a maximum of 0.1 and a scale of 0.5, a frame of 0.4
  // s adds 0.4 to realTime but 0.05 to time.
  time_.deltaTime = std::min(dt, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;
  // The first frame seeds the average, which would otherwise climb from its initial value. After
  // that a smooth value of 0.020 and a frame of 0.030 give 0.022.
  time_.smoothDeltaTime = time_.frameCount == 1
                              ? time_.deltaTime
                              : time_.smoothDeltaTime * 0.8f + time_.deltaTime * 0.2f;

  // Messages go before the start pass, so a component that a message enables gets its start in
  // this frame.
  deliverMessages();
  runPendingStarts();
  runFixedSteps();
  // A second pass for what the fixed steps enabled: those components start now and are in the
  // update list before its size is taken.
  runPendingStarts();
  runList(kUpdate, [](Component* c) { guardHook(*c, "update", [c] { c->update(); }); });
  scheduler_->resumeDue();
  scheduler_->runDueInvokes();
  runList(kLate, [](Component* c) { guardHook(*c, "lateUpdate", [c] { c->lateUpdate(); }); });
  if (navigation_) navigation_->frame();
  // Sits just before endOfFrame, so a load that completes here changes the scene in this same
  // frame.
  advanceLoads();
  endOfFrame();
  audio_.endFrame();
  // Cleared last, so the key edges are visible to every hook of the frame, including the awakes of
  // a scene entered in endOfFrame.
  input_.endFrame();
}

// Stretches of one class go through its runner in one call; the rest one by one. Components
// made live during the pass wait for the next frame, as the size is taken first.
template <class Fn>
void Engine::runList(int list, Fn&& fn) {
  // Read by index, not iterator: a hook may enable a started component, which pushes onto this
  // list and can move its storage. Entries taken out meanwhile are only nulled, so the indexes
  // below n stay valid until compactLists.
  auto& l = lists_[list];
  const auto& runners = listRunners_[list];
  const std::size_t n = l.size();
  std::size_t i = 0;
  while (i < n) {
    if (const HookRunners* r = runners[i]) {
      // Finds the end of the stretch that shares a runner. Runners A, A, B, null, B give runs
      // [0,2) and [2,3), one single call through fn, then [4,5).
      std::size_t j = i + 1;
      while (j < n && runners[j] == r) ++j;  // taken-out entries inside are skipped by the run
      r->run[list](l, i, j);
      i = j;
    } else {
      if (Component* c = l[i]) fn(c);
      ++i;
    }
  }
}

void Engine::deliverMessages() {
  // The frame's batch is what was posted before it began: a message posted while these are
  // delivered (a listener asking the host again, a host that answers at once) waits for the
  // next frame, so a reply loop cannot hold a frame for ever.
  {
    // The lock covers the swap only, so listeners can post while the batch is delivered.
    // delivering_ was emptied last time, so messages_ gets back an empty list with its capacity.
    std::lock_guard lock(messagesMutex_);
    delivering_.swap(messages_);
  }
  for (PendingMessage& m : delivering_) {
    // Recorded before the lookup, so a message to an object that is not there is in the trace too.
    trace_.emit(engine_trace::kHostMessage,
                {{"object", m.object}, {"operation", m.operation}, {"argument", m.argument}});
    // Looked up at each delivery, so an earlier message of the batch can create or deactivate the
    // target. find skips inactive objects, which are therefore reported as not found.
    Object* o = find(m.object);
    if (!o) {
      logError("SendMessage: object " + m.object + " not found!");
      continue;
    }
    o->sendMessage(m.operation, std::string_view(m.argument), true);
  }
  delivering_.clear();
}

// Loops until nothing is pending, so components that a start creates or enables get their own
// start in the same pass.
void Engine::runPendingStarts() {
  while (!pendingStarts_.empty()) {
    // The two lists trade places and keep their room: a character made in play starts without
    // allocating.
    std::vector<Component*>& batch = startBatch_;
    batch.clear();
    batch.swap(pendingStarts_);
    for (Component* c : batch) {
      // Cleared before the checks, so a component disabled before its start can be queued again
      // when it is next enabled.
      c->startPending_ = false;
      if (c->destroyed_ || !c->live_ || c->started_) continue;
      // Set before the call, so a start that throws is not run again, and one that disables and
      // enables its own component is not queued again.
      c->started_ = true;
      guardHook(*c, "start", [c] { c->start(); });
      // A component joins the per-frame lists only here or when enabled after its start, so no
      // update comes before start. The slot check avoids a second entry if it joined during start
      // itself.
      if (c->live_) {
        for (int l = 0; l < 3; ++l)
          if ((c->hooks_ & kListHooks[l]) && c->slots_[l] < 0) {
            c->slots_[l] = static_cast<int>(lists_[l].size());
            lists_[l].push_back(c);
            listRunners_[l].push_back(c->runners_);
          }
      }
    }
  }
}

// Runs as many whole steps as game time has passed and carries the rest over. With a step of 0.02,
// fixedTime 1.00 and time 1.05, steps end at 1.02 and 1.04 and 0.01 waits. The epsilon lets a
// frame that lands on a step despite rounding still take it.
void Engine::runFixedSteps() {
  const double fixed = time_.fixedDeltaTime;
  // A step of zero or less would make no progress towards time, so there are no fixed steps at
  // all.
  if (fixed <= 0) return;
  const float frameDelta = time_.deltaTime;
  for (int n = 0;
       n < kMaxFixedStepsPerFrame && time_.fixedTime + fixed <= time_.time + kTimeEpsilon; ++n) {
    time_.fixedTime += fixed;
    time_.inFixedStep = true;
    // Hooks and physics callbacks read the step length as deltaTime during a step; the frame's own
    // value is put back after each one.
    time_.deltaTime = time_.fixedDeltaTime;
    runList(kFixed, [](Component* c) { guardHook(*c, "fixedUpdate", [c] { c->fixedUpdate(); }); });
    // Physics comes after the fixedUpdate hooks, so what they set on bodies is in place for this
    // step.
    if (physics_) physics_->fixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }
  // A frame that hit the cap drops the backlog rather than spiralling.
  if (time_.fixedTime + fixed <= time_.time) time_.fixedTime = time_.time;
}

// live_ is set before onEnable, so a hook that disables its own component goes through
// componentStoppedLive, and the check after it stops the queueing.
void Engine::componentBecameLive(Component& c) {
  c.live_ = true;
  guardHook(c, "onEnable", [&c] { c.onEnable(); });
  if (!c.live_) return;
  if (!c.started_) {
    // Without this flag, a component disabled and enabled again before its start would be queued
    // twice.
    if (!c.startPending_) {
      c.startPending_ = true;
      pendingStarts_.push_back(&c);
    }
    return;
  }
  // A component enabled again joins at the end of the lists, not in its former place.
  for (int l = 0; l < 3; ++l)
    if ((c.hooks_ & kListHooks[l]) && c.slots_[l] < 0) {
      c.slots_[l] = static_cast<int>(lists_[l].size());
      lists_[l].push_back(&c);
      listRunners_[l].push_back(c.runners_);
    }
}

// Entries are nulled rather than erased because runList may be walking the list. This happens
// before onDisable, so the component is out of the lists even if that hook throws.
void Engine::componentStoppedLive(Component& c) {
  c.live_ = false;
  for (int l = 0; l < 3; ++l)
    if (c.slots_[l] >= 0) {
      lists_[l][static_cast<std::size_t>(c.slots_[l])] = nullptr;
      c.slots_[l] = -1;
      listsDirty_ = true;
    }
  guardHook(c, "onDisable", [&c] { c.onDisable(); });
}

void Engine::afterAddComponent(Object& o, Component& c) {
  if ((c.hooks() & kMovesObject) && physics_) physics_->refreshFollowing(o);
  // On an inactive object awake waits until the object becomes active.
  if (!o.activeInHierarchy_) return;
  c.awoken_ = true;
  guardHook(c, "awake", [&c] { c.awake(); });
  // Everything is checked again because awake may have disabled the component, deactivated its
  // object or already made it live.
  if (c.enabled_ && o.activeInHierarchy_ && !c.live_ && !c.destroyed_) componentBecameLive(c);
}

// Closes the gaps in place and keeps the order, so neighbours of one class still form one run. [A,
// null, B] becomes [A, B], and B's slot goes from 2 to 1. Must not be called while runList walks a
// list.
void Engine::compactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  for (int l = 0; l < 3; ++l) {
    auto& list = lists_[l];
    auto& runners = listRunners_[l];
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (Component* c = list[i]) {
        c->slots_[l] = static_cast<int>(out);
        runners[out] = runners[i];
        list[out++] = c;
      }
    list.resize(out);
    runners.resize(out);
  }
}

// ---- objects ----

Object& Engine::createObject(std::string name, Object* parent) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object* o = objects_.back().get();
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  // While staging, the object is owned and linked to its parent but gets no root entry and no
  // hooks; the staging caller brings the finished tree into the world.
  if (staging_) return *o;
  o->inWorld_ = parent ? parent->inWorld_ : true;
  if (!o->inWorld_) return *o;
  if (!parent) sceneRoots_.push_back(o);
  o->refreshActive(parent ? parent->activeInHierarchy_ : true);
  return *o;
}

Object* Engine::instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                            Object* parent) {
  return instantiate(t, position, rotation, parent, nullptr);
}

// Gives back the new tree switched off, so the caller can change it before any awake. active
// receives the root's own setting, to be handed to letGo.
Object* Engine::instantiateHeld(const Template& t, Object* parent, bool& active) {
  active = true;
  return instantiate(t, {}, {}, parent, &active);
}

// Activation comes last, so the awakes it sets off see the object detached and in its final pose.
void Engine::letGo(Object& held, const Vec3& position, const Quat& rotation, bool active) {
  held.setParent(nullptr, false);
  held.transform().setPosition(position);
  held.transform().setRotation(rotation);
  held.setActive(active);
}

Object* Engine::instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                            Object* parent, bool* held) {
  if (!t.build) return nullptr;
  // Objects made by the build are appended from here on, so a failed build is undone by cutting
  // objects_ back to this size.
  const std::size_t mark = objects_.size();
  // Restored rather than cleared: a template used inside a scene factory must leave the outer
  // build staging.
  const bool wasStaging = staging_;
  staging_ = true;
  Object* root = nullptr;
  try {
    root = t.build(*this);
  } catch (const std::exception& e) {
    logError("cannot create " + t.name + ": " + e.what());
  }
  staging_ = wasStaging;
  if (!root) {
    objects_.resize(mark);
    return nullptr;
  }
  root->transform_.setLocalPosition(position);
  root->transform_.setLocalRotation(rotation);
  // The pose given is a world pose in both cases. With a parent it is set again once the link
  // exists; without one, local and world are the same.
  if (parent) {
    root->parent_ = parent;
    parent->children_.push_back(root);
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
  }
  if (staging_) return root;  // part of a scene being built
  // The whole tree is marked before any hook runs, because createObject copies inWorld_ from the
  // parent when an awake adds a child.
  std::vector<Object*> stack{root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->inWorld_ = true;
    for (Object* c : o->children_) stack.push_back(c);
  }
  if (!parent) sceneRoots_.push_back(root);
  if (held) *held = std::exchange(root->activeSelf_, false);
  root->refreshActive(parent ? parent->activeInHierarchy_ : true);
  return root;
}

// Only queues: the object stays valid until the end of the frame. The flag keeps it from being
// queued twice and hides it from find.
void Engine::destroy(Object* o) {
  if (!o || o->destroyPending_) return;
  o->destroyPending_ = true;
  destroyQueue_.push_back(o);
}

void Engine::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  componentDestroyQueue_.push_back(c);
}

// Works on the root, so the whole tree above and below o is kept.
void Engine::dontDestroyOnLoad(Object* o) {
  if (!o) return;
  Object* r = o->root();
  // An object still being built by a scene factory has no root entry to move; the flag makes
  // replaceScene file it under the persistent roots.
  if (r->persistent_ || !r->inWorld_) {
    r->persistent_ = true;
    return;
  }
  std::erase(sceneRoots_, r);
  persistentRoots_.push_back(r);
  r->persistent_ = true;
}

// Sends onDisable first, then ends routines and timed calls, then sends onDestroy, and that only
// if awake ran.
void Engine::destroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  if (c->live_) componentStoppedLive(*c);
  scheduler_->stopAll(*c);
  scheduler_->cancelInvoke(*c, {});
  if (c->awoken_) guardHook(*c, "onDestroy", [c] { c->onDestroy(); });
  c->destroyed_ = true;
  c->endLife();
  // The start queue holds plain pointers, and the component may be freed soon after this.
  std::erase(pendingStarts_, c);
}

// Children go before the object's own components. Nothing is freed here: each object of the tree
// is marked, and a later sweep of objects_ frees the marked ones.
void Engine::destroyNow(Object* o) {
  for (std::size_t i = 0; i < o->children_.size(); ++i) destroyNow(o->children_[i]);
  for (auto& c : o->components_) destroyComponentNow(c.get());
  o->destroyPending_ = true;
  o->activeInHierarchy_ = false;
  o->endLife();
}

void Engine::unlink(Object* o) {
  if (o->parent_) std::erase(o->parent_->children_, o);
  std::erase(sceneRoots_, o);
  std::erase(persistentRoots_, o);
  o->parent_ = nullptr;
}

// Repeats because the hooks may queue further destroys. Components are freed here, objects only
// marked and unlinked, so the result tells the caller whether objects_ needs a sweep.
bool Engine::destroyQueued() {
  bool removed = false;
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    // Swapped with scratch lists that keep their capacity: destroying allocates nothing.
    destroyingComponents_.swap(componentDestroyQueue_);
    for (Component* c : destroyingComponents_) {
      destroyComponentNow(c);
      auto& list = c->object_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    destroyingComponents_.clear();
    destroyingObjects_.swap(destroyQueue_);
    for (Object* o : destroyingObjects_) {
      destroyNow(o);
      unlink(o);
      removed = true;
    }
    destroyingObjects_.clear();
  }
  return removed;
}

void Engine::endOfFrame() {
  bool removed = destroyQueued();
  if (pendingScene_ >= 0) {
    // Reset before the change, so a loadScene called by an awake of the new scene stays pending
    // for the next frame.
    int idx = std::exchange(pendingScene_, -1);
    replaceScene(idx);
    // What the new scene destroyed while waking goes now: the sweep below frees every object
    // marked for destroying, and one still on the queue would be left there dangling.
    destroyQueued();
    removed = true;
  }
  if (removed)
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyPending_; });
  compactLists();
  prefs_->endOfFrame();
}

// A name with a slash is taken as a path from a root. Otherwise the search is depth first, scene
// roots before persistent ones, and the first active match wins.
Object* Engine::find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    Object* o = findByPath(name);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  Object* found = nullptr;
  std::vector<const Object*> stack;
  auto search = [&](const std::vector<Object*>& roots) {
    for (Object* r : roots) {
      stack.assign(1, r);
      while (!stack.empty() && !found) {
        const Object* o = stack.back();
        stack.pop_back();
        // Leaving an inactive object here skips everything below it too.
        if (!o->activeInHierarchy_ || o->destroyPending_) continue;
        if (o->name_ == name) found = const_cast<Object*>(o);
        // Pushed in reverse so the first child is popped first.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
      }
      if (found) return;
    }
  };
  search(sceneRoots_);
  if (!found) search(persistentRoots_);
  return found;
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  std::vector<Object*> stack;
  for (const auto* roots : {&sceneRoots_, &persistentRoots_})
    for (Object* r : *roots) {
      stack.assign(1, r);
      while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy_ || o->destroyPending_) continue;
        if (o->tag_ == tag) out.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
      }
    }
  return out;
}

Object* Engine::findWithTag(std::string_view tag) const {
  Object* first = nullptr;
  forEachWithTag(tag, [&first](Object& o) {
    if (!first) first = &o;
  });
  return first;
}

// "a/b/c" looks for a root named a and asks it for "b/c". Roots may share a name, so a miss goes
// on to the next one. Inactive objects are found as well, unlike in find.
Object* Engine::findByPath(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto* roots : {&sceneRoots_, &persistentRoots_})
    for (Object* r : *roots) {
      if (r->destroyPending_ || r->name_ != first) continue;
      if (slash == std::string_view::npos) return r;
      if (Object* o = r->findChild(path.substr(slash + 1))) return o;
    }
  return nullptr;
}

std::vector<Object*> Engine::roots() const {
  std::vector<Object*> out = sceneRoots_;
  out.insert(out.end(), persistentRoots_.begin(), persistentRoots_.end());
  return out;
}

// ---- scenes ----

void Engine::addScene(std::string name, SceneFactory factory) {
  scenes_.push_back({std::move(name), std::move(factory)});
}

// The build index is the order of addScene calls; of two scenes with one name the first is found.
int Engine::sceneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Only notes the index for endOfFrame, so the current frame finishes in the old scene, and of
// several calls in a frame the last valid one wins.
void Engine::loadScene(std::string_view name) {
  int idx = sceneIndex(name);
  if (idx < 0) {
    logError("Scene '" + std::string(name) +
             "' couldn't be loaded because it is not in the scene list");
    return;
  }
  pendingScene_ = idx;
}

void Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    logError("Scene with build index " + std::to_string(buildIndex) + " is not in the scene list");
    return;
  }
  pendingScene_ = buildIndex;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string_view name) {
  auto load = std::make_shared<SceneLoad>();
  load->scene_ = std::string(name);
  load->index_ = sceneIndex(name);
  if (load->index_ < 0) {
    logError("Scene '" + std::string(name) +
             "' couldn't be loaded because it is not in the scene list");
    // The caller gets a load that is already done and failed, not null, so code waiting for done
    // does not wait for ever.
    load->failed_ = true;
    load->done_ = true;
    return load;
  }
  trace_.emit(engine_trace::kSceneLoadAsync, {{"scene", load->scene_}});
  loads_.push_back(load);
  return load;
}

// Progress follows unscaled time, so loading goes on while the game is paused. At a rate of 0.5 it
// reaches the 0.9 ceiling after 1.8 s and stays there until allowSceneActivation is set.
void Engine::advanceLoads() {
  for (auto& l : loads_) {
    if (l->done_) continue;
    l->elapsed_ += time_.unscaledDeltaTime;
    l->progress_ = std::min(0.9f, static_cast<float>(l->elapsed_ * settings_.sceneLoadRate));
    if (l->progress_ >= 0.9f && l->allowSceneActivation) {
      l->progress_ = 1.0f;
      l->done_ = true;
      pendingScene_ = l->index_;
    }
  }
  std::erase_if(loads_, [](const std::shared_ptr<SceneLoad>& l) { return l->done_; });
}

// Runs the factory in staging and collects the parentless objects as roots. On failure the objects
// added since mark are freed and nothing else has changed.
bool Engine::buildScene(int index, std::vector<Object*>& built) {
  const std::size_t mark = objects_.size();
  staging_ = true;
  std::string error;
  try {
    scenes_[static_cast<std::size_t>(index)].factory(*this);
  } catch (const std::exception& e) {
    error = e.what();
  }
  staging_ = false;
  if (!error.empty()) {
    objects_.resize(mark);
    logError("scene '" + scenes_[static_cast<std::size_t>(index)].name +
             "' failed to load: " + error);
    trace_.emit(engine_trace::kSceneError,
                {{"scene", scenes_[static_cast<std::size_t>(index)].name}, {"error", error}});
    return false;
  }
  for (std::size_t i = mark; i < objects_.size(); ++i)
    if (!objects_[i]->parent_) built.push_back(objects_[i].get());
  return true;
}

// The new scene is built before the old one is touched, so a failed build leaves the old scene
// running.
void Engine::replaceScene(int index) {
  std::vector<Object*> built;
  if (!buildScene(index, built)) return;
  // Destroys asked for before the load are carried out first, so that nothing freed with the
  // old scene is left on the queues.
  destroyQueued();
  // Walks a copy, as unlink erases from sceneRoots_. Persistent roots are not in it and survive.
  for (Object* r : std::vector<Object*>(sceneRoots_)) {
    destroyNow(r);
    unlink(r);
  }
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyPending_; });
  // The physics world outlives scenes: what the last one left in it (the library's list order,
  // its broadphase tree) would make a scene played again, and a wave shown in it late, play
  // otherwise.
  if (physics_) physics_->world().startAfresh();
  // Set before the awakes below, so they already see the new scene as the active one.
  activeIndex_ = index;
  activeScene_ = scenes_[static_cast<std::size_t>(index)].name;
  // Each scene draws its own stream, from the run's seed and its name: a level played again in
  // the same run starts from the same numbers, not from wherever the last play left them.
  random_.seed(settings_.seed ^ std::hash<std::string>{}(activeScene_));
  // And its fixed steps fall at the same moments of its frames each time: the step owed from the
  // last scene is dropped, so the phase does not depend on when the scene was entered.
  time_.fixedTime = time_.time;
  trace_.emit(engine_trace::kSceneLoaded,
              {{"scene", activeScene_}, {"index", std::int64_t{index}}});
  // All roots are filed and marked before the first awake, so an awake can find any object of the
  // scene that is already active.
  for (Object* r : built) {
    std::vector<Object*> stack{r};
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      o->inWorld_ = true;
      for (Object* c : o->children_) stack.push_back(c);
    }
    if (!r->persistent_)
      sceneRoots_.push_back(r);
    else
      persistentRoots_.push_back(r);
  }
  // Every awake and enable of the new scene runs here; starts come in the next frame.
  for (Object* r : built) r->refreshActive(true);
  // Static colliders are all in place once the scene has woken.
  sceneNavigation().sceneLoaded();
  // The flag is switched on as it is read, so the launch steps run after the first scene only.
  if (settings_.launchSteps && !std::exchange(launched_, true)) runLaunchSteps(*this);
}

// Changes the scene at once, not at the end of the frame. It frees the old scene's objects, so it
// must not be called from a hook of one of them.
bool Engine::loadSceneNow(std::string_view name) {
  int idx = sceneIndex(name);
  if (idx < 0) {
    logError("Scene '" + std::string(name) +
             "' couldn't be loaded because it is not in the scene list");
    return false;
  }
  std::string before = activeScene_;
  int beforeIdx = activeIndex_;
  replaceScene(idx);
  return activeIndex_ == idx && (beforeIdx != idx || before == activeScene_);
}

// ---- messages and services ----

void Engine::postMessage(std::string objectName, std::string operation, std::string argument) {
  // Takes the lock, so other threads can post too; the message is delivered at the start of the
  // next step.
  std::lock_guard lock(messagesMutex_);
  messages_.push_back({std::move(objectName), std::move(operation), std::move(argument)});
}

// Tries the path as given, then with each extension appended in this order, so "logo" finds
// logo.txt before logo.png. Returns an empty string if no file matches.
std::string Engine::resourcePath(std::string_view path) const {
  namespace fs = std::filesystem;
  fs::path base = fs::path(settings_.contentRoot) / "resources";
  fs::path p = base / std::string(path);
  // With an error code, a path that cannot be examined counts as no file instead of throwing.
  std::error_code ec;
  if (fs::is_regular_file(p, ec)) return p.string();
  for (const char* ext : {".txt", ".json", ".png", ".anim", ".wav", ".ogg"}) {
    fs::path q = p;
    q += ext;
    if (fs::is_regular_file(q, ec)) return q.string();
  }
  return {};
}

std::optional<std::string> Engine::loadText(std::string_view path, std::string* error) const {
  std::string file = resourcePath(path);
  if (file.empty()) {
    if (error) *error = "missing";
    return std::nullopt;
  }
  FileRead r = readWholeFile(file);
  if (!r) {
    if (error) *error = r.error;
    return std::nullopt;
  }
  // The bytes are a member of r, so without the move they would be copied.
  return std::move(r.bytes);
}

bool Engine::hasResource(std::string_view path) const {
  return !resourcePath(path).empty();
}

void reportHookException(const Component& c, std::string_view hook) {
  std::string what = "an exception that is not a std::exception";
  try {
    // Rethrows the exception being handled to learn its type; outside a catch block this would end
    // the program.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const TypeInfo* type = c.type();
  c.engine().logError((type ? type->name : std::string("component")) + " on " + c.object().name() +
                      ": " + std::string(hook) + " threw: " + what);
}

// A limit of 0 keeps every line. Otherwise the oldest makes room and is counted as dropped, while
// the trace and the sink still get each line.
void Engine::addLogLine(LogLevel level, std::string_view line) {
  static constexpr std::string_view kLevels[] = {"info", "warning", "error"};
  if (logLimit_ > 0 && logLines_.size() >= logLimit_) {
    logLines_.pop_front();
    ++droppedLogLines_;
  }
  logLines_.emplace_back(line);
  if (trace_.wanted())  // its fields would be built for nothing
    trace_.emit(engine_trace::kLog, {{"level", std::string(kLevels[static_cast<int>(level)])},
                                     {"text", std::string(line)}});
  if (logSink_) logSink_(level, line);
}

void Engine::log(std::string_view line) {
  addLogLine(LogLevel::Info, line);
}

void Engine::logWarning(std::string_view line) {
  addLogLine(LogLevel::Warning, line);
}

void Engine::logError(std::string_view line) {
  addLogLine(LogLevel::Error, line);
}

// A lower limit takes effect at once, dropping the oldest lines.
void Engine::setLogLimit(std::size_t limit) {
  logLimit_ = limit;
  while (logLimit_ > 0 && logLines_.size() > logLimit_) {
    logLines_.pop_front();
    ++droppedLogLines_;
  }
}

void Engine::quit() {
  quit_ = true;
  // Flushed before the shell is told, as the shell may end the process.
  prefs_->flush();
  shell_->quit();
}

void Engine::openUrl(std::string_view url) {
  shell_->openUrl(url);
}

// Null puts the recording shell back, so quit and openUrl can use shell_ without a check.
void Engine::setShell(std::shared_ptr<Shell> shell) {
  shell_ = shell ? std::move(shell) : std::make_shared<RecordingShell>(*this);
}

}  // namespace engine
