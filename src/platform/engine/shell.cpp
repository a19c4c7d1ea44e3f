/*
 * Writes page and quit requests to the engine's trace as records instead of carrying them out.
 */
#include "platform/engine/shell.h"

#include <string>

#include "platform/engine/engine.h"

namespace engine {

void RecordingShell::openUrl(std::string_view url) {
  engine_.trace().emit(shell_trace::kOpenUrl, {{"url", std::string(url)}});
}

void RecordingShell::quit() {
  engine_.trace().emit(shell_trace::kQuit);
}

}  // namespace engine
