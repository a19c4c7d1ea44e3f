// The runner launches the game as the device does: once the start scene has loaded, the game's
// launch steps run (launch_steps.h).
#include "platform/engine/engine.h"
#include "runner/commands.h"

namespace runner {

void registerLaunchSetup() {
  registerEngineSetup([](engine::Engine& e) { e.setLaunchSteps(true); });
}

}  // namespace runner
