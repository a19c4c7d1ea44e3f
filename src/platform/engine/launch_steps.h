#pragma once
// Launch steps: functions the game registers to run once per launch, right after the first
// scene has loaded (its awakes and enables have run, its starts have not). Only an engine that
// launches the game runs them (EngineSettings::launchSteps: the runner and a front-end), so
// tests that build scenes in code are left alone.
//
//   engine::addLaunchStep(&health::Initialize);   // in the game's registration
#include <vector>

namespace engine {

class Engine;

using LaunchStep = void (*)(Engine&);

// Adds `step` to the launch steps; a step already there is not added again.
void addLaunchStep(LaunchStep step);

// Every registered step, in registration order.
const std::vector<LaunchStep>& launchSteps();
void runLaunchSteps(Engine& engine);

}  // namespace engine
