#pragma once
// The developer overlay (Dear ImGui, F1): frame times, the object tree with each component's
// fields, and the engine's log.
#include <SDL.h>

#include <string>

#include "frame_timing.h"
#include "platform/engine/engine.h"

namespace desktop {

class DevOverlay {
 public:
  // `fontFile`: the UI's font, so the log's Chinese lines read as Chinese; "" keeps ImGui's own.
  DevOverlay(SDL_Window* window, SDL_GLContext context, const std::string& fontFile);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  // True when the overlay takes the event (the pointer or keyboard is on one of its windows).
  bool handle(const SDL_Event& e, bool visible);
  // Builds and draws the overlay over the frame.
  void draw(const engine::Engine& engine, const FrameStats& recent);
};

}  // namespace desktop
