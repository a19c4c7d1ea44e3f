/*
 * Opens web pages through SDL, unless the shell was told not to.
 */
#include "desktop_services.h"

#include <SDL.h>

#include <string>

namespace desktop {

void DesktopShell::openUrl(std::string_view url) {
  if (opensPages_) SDL_OpenURL(std::string(url).c_str());
}

}  // namespace desktop
