// The runner launches the game as the device does: once the start scene has loaded, the game's
// launch steps run (launch_steps.h).
#include "platform/engine/engine.h"
#include "platform/runner/commands.h"

namespace runner {
namespace {
const EngineSetupRegistration launch([](engine::Engine& e) { e.setLaunchSteps(true); });
}
}  // namespace runner
