/*
 * Keeps one process-wide list of launch functions, which every engine runs in registration order.
 */
#include "platform/engine/launch_steps.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<LaunchStep>& registry() {
  // Built on first use, so static initializers in other files can add steps.
  static std::vector<LaunchStep> steps;
  return steps;
}

}  // namespace

void addLaunchStep(LaunchStep step) {
  auto& steps = registry();
  if (step && std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(step);
}

const std::vector<LaunchStep>& launchSteps() {
  return registry();
}

void runLaunchSteps(Engine& engine) {
  for (LaunchStep step : registry()) step(engine);
}

}  // namespace engine
