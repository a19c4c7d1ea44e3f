/*
 * Works out where a program's data and state live from its executable's location and the
 * environment. useContentBesideProgram passes programFolder's answer to findContent, which tries
 * the installed layout first and then walks up towards a checkout. An unreadable executable link
 * travels as an empty path and ends as "not found".
 */
#include "install_paths.h"

#include <cstdlib>
#include <iostream>
#include <system_error>

namespace app {
namespace fs = std::filesystem;

fs::path programFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

namespace {

bool holdsSceneList(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / "scenes.json", ec);
}

// A build tree sits a few folders below the checkout (build/release/app/desktop); a bound keeps
// the walk from wandering to the file system's root.
constexpr int kFoldersUp = 6;

}  // namespace

std::optional<fs::path> findContent(const fs::path& folder) {
  if (folder.empty()) return std::nullopt;
  // For a program in /usr/games this is /usr/share/games/campaign.
  if (const fs::path installed = folder.parent_path() / "share" / "games" / "campaign";
      holdsSceneList(installed))
    return installed.lexically_normal();
  fs::path at = folder;
  // Counting from 0 to 6 probes seven folders: the program's own and six above.
  for (int up = 0; up <= kFoldersUp && !at.empty(); ++up, at = at.parent_path()) {
    if (holdsSceneList(at / "content")) return (at / "content").lexically_normal();
    // The root is its own parent, so without this it would be probed again until the bound.
    if (at == at.parent_path()) break;
  }
  return std::nullopt;
}

bool useContentBesideProgram(std::string& content, std::string_view program) {
  const auto found = findContent(programFolder());
  if (!found) {
    std::cerr << program
              << ": cannot find the game's data beside the program; give --content DIR\n";
    return false;
  }
  content = found->string();
  return true;
}

fs::path stateFolder() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
    return fs::path(xdg) / "campaign";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "state" / "campaign";
  return "campaign-state";
}

}  // namespace app
