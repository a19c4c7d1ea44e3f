#include "platform/engine/launch_steps.h"

namespace engine {
namespace {

std::vector<LaunchStep>& registry() {
  static std::vector<LaunchStep> steps;
  return steps;
}

}  // namespace

LaunchStepRegistration::LaunchStepRegistration(LaunchStep step) {
  if (step) registry().push_back(step);
}

const std::vector<LaunchStep>& launchSteps() {
  return registry();
}

void runLaunchSteps(Engine& engine) {
  for (LaunchStep step : registry()) step(engine);
}

}  // namespace engine
