#pragma once
// Launch steps: functions the game registers to run once per launch, right after the first
// scene has loaded (its awakes and enables have run, its starts have not). Only an engine that
// launches the game runs them (EngineSettings::launchSteps: the runner and a front-end), so
// tests that build scenes in code are left alone.
//
//   namespace {
//   const engine::LaunchStepRegistration launch(&health::Initialize);
//   }
#include <vector>

namespace engine {

class Engine;

using LaunchStep = void (*)(Engine&);

struct LaunchStepRegistration {
  explicit LaunchStepRegistration(LaunchStep step);
};

// Every registered step, in registration order.
const std::vector<LaunchStep>& launchSteps();
void runLaunchSteps(Engine& engine);

}  // namespace engine
