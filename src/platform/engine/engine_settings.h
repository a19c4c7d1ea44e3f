#pragma once
// What an engine is created with.
#include <cstdint>
#include <string>

namespace engine {

enum class RuntimePlatform { Desktop, Android };

struct EngineSettings {
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::string contentRoot = "content";
  std::string prefsPath = ":memory:";
  // Each frame waits for its own preferences commit (Prefs::setWaitEachFrame): headless runs,
  // whose traces must not depend on the disk's speed.
  bool prefsWaitEachFrame = false;
  std::uint64_t seed = 1;
  float sceneLoadRate = 2.0f;  // background-load progress per second of real time
  int screenWidth = 1280;
  int screenHeight = 720;
  bool launchSteps = false;  // run the game's launch steps after the first scene (launch_steps.h)
  // The physics step the game is made for. Code may scale the running step (slow motion); this
  // stays what it scales from.
  float fixedDeltaTime = 0.02f;
};

}  // namespace engine
