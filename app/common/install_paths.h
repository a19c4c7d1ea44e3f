#pragma once
// Where an installed or a built program finds its data and keeps its state, so both programs
// run from any folder: the data beside the program (share/games/campaign next to games/, or the
// checkout's content/ above a build tree), the state under the user's XDG state folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The folder holding the running program (/proc/self/exe), or empty where it cannot be read.
std::filesystem::path programFolder();

// The game's data for a program in `folder`: `../share/games/campaign` when installed, else the
// first `content/` holding a scene list in `folder` or a folder above it (a build tree inside
// the checkout). Nothing when neither exists.
std::optional<std::filesystem::path> findContent(const std::filesystem::path& folder);
// Sets `content` to the data beside the running program; false, said on standard error in
// `program`'s name, when there is none.
bool useContentBesideProgram(std::string& content, std::string_view program);

// $XDG_STATE_HOME/campaign, else ~/.local/state/campaign, else a relative "campaign-state".
std::filesystem::path stateFolder();

}  // namespace app
