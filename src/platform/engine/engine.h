#pragma once
// The engine: owns the objects of the running scene and of the persistent set, steps frames in a
// fixed order, keeps the clocks, runs routines and timed calls, loads scenes, and holds the
// services components reach (preferences, physics, input, audio, resources, log, trace).
// The frame order and time rules are written down in docs/engine.md.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine_settings.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_load.h"
#include "platform/engine/time.h"
#include "platform/engine/trace.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Trace kinds the engine itself writes, named once here (the shell's are in shell.h).
namespace engine_trace {
inline constexpr std::string_view kLog = "log";               // {level: info|warning|error, text}
inline constexpr std::string_view kPrefWrite = "pref.write";  // {key, value}
inline constexpr std::string_view kPrefEraseAll = "pref.erase_all";      // {}
inline constexpr std::string_view kPrefCommit = "pref.commit";           // {ok}
inline constexpr std::string_view kHostMessage = "host.message";         // {object, operation, ...}
inline constexpr std::string_view kSceneLoadAsync = "scene.load_async";  // {scene}
inline constexpr std::string_view kSceneError = "scene.error";           // {scene, ...}
inline constexpr std::string_view kSceneLoaded = "scene.loaded";         // {scene, index}
inline constexpr std::string_view kUiClick = "ui.click";                 // {object}
}  // namespace engine_trace

class Prefs;
class Shell;
struct PrefsObserver;
class PhysicsWorld;
class Scheduler;
class PhysicsBridge;
class Navigation;
class SceneNavigation;

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineSettings& settings() const { return settings_; }

  // ---- frames ----
  void step(float frameTime);
  const Time& time() const { return time_; }
  float now() const { return static_cast<float>(time_.inFixedStep ? time_.fixedTime : time_.time); }
  float deltaTime() const { return time_.deltaTime; }
  float timeScale() const { return time_.timeScale; }
  void setTimeScale(float s);
  void setFixedDeltaTime(float dt) { time_.fixedDeltaTime = dt; }
  std::int64_t frame() const { return time_.frameCount; }

  // ---- objects ----
  Object& createObject(std::string name, Object* parent = nullptr);
  Object* instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                      Object* parent = nullptr);
  Object* instantiate(const Template& t) { return instantiate(t, {}, {}); }
  // Builds `t` under `parent` held back: inactive whatever its template says, nothing of it
  // awake, until the caller sets it active; `active` receives what the template says. For a
  // thing made ahead of the moment it is wanted (a drop made when its carrier starts), so that
  // moment allocates nothing.
  Object* instantiateHeld(const Template& t, Object* parent, bool& active);
  // Puts what instantiateHeld made into the world as instantiate would have: a root at
  // `position` and `rotation`, `active` as its template said.
  void letGo(Object& held, const Vec3& position, const Quat& rotation, bool active);
  void destroy(Object* o);
  void destroy(Component* c);
  void dontDestroyOnLoad(Object* o);
  // First active object in hierarchy order (scene roots first, then the persistent ones).
  Object* find(std::string_view name) const;
  Object* findWithTag(std::string_view tag) const;
  std::vector<Object*> findAllWithTag(std::string_view tag) const;
  Object* findByPath(std::string_view path) const;  // "Root/Child/Grandchild", active or not
  std::vector<Object*> roots() const;
  // What findAllWithTag and roots() list, in the same order, without building a list: for
  // steps that run every frame or every few. Objects made meanwhile may not be visited.
  template <class Fn>
  void forEachWithTag(std::string_view tag, Fn fn) const;
  template <class Fn>
  void forEachRoot(Fn fn) const;
  template <class T>
  T* findComponent() const;  // first active one

  // ---- scenes ----
  void addScene(std::string name, SceneFactory factory);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  const std::string& sceneName(int index) const {
    return scenes_.at(static_cast<std::size_t>(index)).name;
  }
  int sceneIndex(std::string_view name) const;
  // Replaces the running scene at the end of this frame.
  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }
  int activeSceneIndex() const { return activeIndex_; }
  // Builds and activates a scene right now (start-up and tests). Returns false, logged, on error.
  bool loadSceneNow(std::string_view name);

  // ---- host messages: queued, delivered at the start of the next frame ----
  // Safe from any thread: the host answers from threads of its own; delivery is on the frame's.
  void postMessage(std::string objectName, std::string operation, std::string argument = {});

  // ---- services ----
  Prefs& prefs() { return *prefs_; }
  void openPrefs(const std::string& path);
  PhysicsWorld& physics();
  PhysicsBridge& physicsBridge();
  // Walkable ground of the running scene, built when it loads (navigation.h).
  Navigation& navigation();
  SceneNavigation& sceneNavigation();
  Input& input() { return input_; }
  AudioState& audio() { return audio_; }
  Trace& trace() { return trace_; }
  std::mt19937_64& random() { return random_; }
  float randomRange(float lo, float hi);
  RuntimePlatform platform() const { return settings_.platform; }
  void setPlatform(RuntimePlatform p) { settings_.platform = p; }
  void setLaunchSteps(bool on) { settings_.launchSteps = on; }
  int screenWidth() const { return settings_.screenWidth; }
  int screenHeight() const { return settings_.screenHeight; }
  void setScreenSize(int w, int h);
  void setSceneLoadRate(float perSecond) { settings_.sceneLoadRate = perSecond; }

  // Resources by path under the content folder's "resources" directory, extension optional.
  // Nothing, with `error` (when given) saying why, for a missing file or one that is not a
  // regular file of bounded size.
  std::optional<std::string> loadText(std::string_view path, std::string* error = nullptr) const;
  bool hasResource(std::string_view path) const;

  // The debug log. Every line goes to the trace as a `log` record and to the log sink, and is
  // kept in logLines(): all of them by default, the most recent `limit` once a limit is set
  // (a player build that runs for hours), the older ones then only counted.
  void log(std::string_view line);
  void logWarning(std::string_view line);
  void logError(std::string_view line);
  const std::deque<std::string>& logLines() const { return logLines_; }
  void setLogLimit(std::size_t limit);  // 0: keep every line
  std::size_t droppedLogLines() const { return droppedLogLines_; }
  using LogSink = std::function<void(LogLevel, std::string_view)>;
  void setLogSink(LogSink sink) { logSink_ = std::move(sink); }

  // Quitting and opening a page go to the shell (shell.h); the engine starts with a recording one.
  void quit();
  bool quitRequested() const { return quit_; }
  void openUrl(std::string_view url);
  void setShell(std::shared_ptr<Shell> shell);

  // Platform services (host activity, ad service, analytics logger …) by type; the runner or
  // front-end installs them, components look them up. Null when none is installed.
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  void setService(std::shared_ptr<T> s) {
    services_[std::type_index(typeid(T))] = std::shared_ptr<void>(std::move(s));
  }

  // A value this engine keeps for `key` (an EngineLocal's address), created on first use.
  template <class T>
  T& local(const void* key) const {
    std::shared_ptr<void>& slot = locals_[key];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // ---- the main camera, found once and kept (widgets/camera.h) ----
  // Cameras switching on or off and tags changing bump the epoch; the cache is searched again
  // only then.
  struct MainCameraCache {
    Ref<Component> camera;
    std::uint64_t epoch = ~std::uint64_t{0};
  };
  MainCameraCache& mainCameraCache() const { return mainCamera_; }
  void camerasChanged() { ++cameraEpoch_; }
  std::uint64_t cameraEpoch() const { return cameraEpoch_; }

  // ---- used by Object and Component ----
  Scheduler& scheduler() { return *scheduler_; }
  void componentBecameLive(Component& c);
  void componentStoppedLive(Component& c);
  void afterAddComponent(Object& o, Component& c);

 private:
  friend class Object;
  struct SceneEntry {
    std::string name;
    SceneFactory factory;
  };
  struct PendingMessage {
    std::string object, operation, argument;
  };

  void addLogLine(LogLevel level, std::string_view line);
  void deliverMessages();
  void runPendingStarts();
  Object* instantiate(const Template& t, const Vec3& position, const Quat& rotation, Object* parent,
                      bool* held);
  void runFixedSteps();
  template <class Fn>
  void runList(int list, Fn&& fn);
  void advanceLoads();
  void endOfFrame();
  bool destroyQueued();  // works off both destroy queues; true if an object went
  void destroyNow(Object* o);
  void destroyComponentNow(Component* c);
  void unlink(Object* o);
  bool buildScene(int index, std::vector<Object*>& built);
  void replaceScene(int index);
  void activateTree(Object* root);
  void compactLists();
  std::string resourcePath(std::string_view path) const;

  EngineSettings settings_;
  Time time_;
  std::unique_ptr<PrefsObserver> prefsTracer_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<PhysicsBridge> physics_;
  std::unique_ptr<SceneNavigation> navigation_;
  Input input_;
  AudioState audio_{*this};
  Trace trace_;
  std::mt19937_64 random_;

  std::vector<std::unique_ptr<Object>> objects_;  // every object, in creation order
  std::vector<Object*> sceneRoots_;
  std::vector<Object*> persistentRoots_;
  std::vector<Component*> lists_[3];  // update, fixed, late; nulls are removed entries
  // Beside each list: its entries' runners, read without touching the components.
  std::vector<const HookRunners*> listRunners_[3];
  bool listsDirty_ = false;
  std::vector<Component*> pendingStarts_;
  std::vector<Component*> startBatch_;  // the starts being run, its room kept
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<Object*> destroyingObjects_;  // the queues' contents while they are worked off
  std::vector<Component*> destroyingComponents_;

  std::vector<SceneEntry> scenes_;
  std::string activeScene_;
  int activeIndex_ = -1;
  int pendingScene_ = -1;
  std::vector<std::shared_ptr<SceneLoad>> loads_;
  std::mutex messagesMutex_;  // guards messages_ only
  std::deque<PendingMessage> messages_;
  std::deque<PendingMessage> delivering_;  // the batch of this frame, taken whole under the lock

  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  mutable std::unordered_map<const void*, std::shared_ptr<void>> locals_;
  std::deque<std::string> logLines_;
  std::size_t logLimit_ = 0;
  std::size_t droppedLogLines_ = 0;
  LogSink logSink_;
  std::shared_ptr<Shell> shell_;
  bool quit_ = false;
  bool staging_ = false;
  bool launched_ = false;  // the launch steps have run
  mutable MainCameraCache mainCamera_;
  std::uint64_t cameraEpoch_ = 0;
};

template <class T>
T* Engine::findComponent() const {
  // Over both root lists in place: a search allocates nothing.
  for (const auto* list : {&sceneRoots_, &persistentRoots_})
    for (Object* r : *list)
      if (T* t = r->getComponentInChildren<T>()) return t;
  return nullptr;
}

template <class Fn>
void Engine::forEachRoot(Fn fn) const {
  for (const auto* roots : {&sceneRoots_, &persistentRoots_})
    for (std::size_t i = 0, n = roots->size(); i < n && i < roots->size(); ++i) fn(*(*roots)[i]);
}

template <class Fn>
void Engine::forEachWithTag(std::string_view tag, Fn fn) const {
  struct Walk {
    std::string_view tag;
    Fn& fn;
    void operator()(Object& o) const {
      if (!o.activeInHierarchy_ || o.destroyPending_) return;
      if (o.tag_ == tag) fn(o);
      for (std::size_t i = 0; i < o.children_.size(); ++i) (*this)(*o.children_[i]);
    }
  };
  forEachRoot(Walk{tag, fn});
}

}  // namespace engine
