#pragma once
// The engine's clocks as components read them (docs/engine.md, "Time").
#include <cstdint>

namespace engine {

struct Time {
  double time = 0;       // game clock: scaled, stands still at time scale 0
  double realTime = 0;   // real clock since start
  double fixedTime = 0;  // game time of the last fixed step
  float deltaTime = 0;   // scaled frame time (the fixed step inside fixed steps)
  float unscaledDeltaTime = 0;
  float smoothDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeScale = 1;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
