#pragma once
// The desktop's volume settings (master, effects, music), kept with the desktop's settings in
// $XDG_CONFIG_HOME/campaign/settings.json under "volume", never in the game's preferences: the
// game's sound and music switches act beneath them. Whoever writes the settings file persists
// them with volumesToJson; the desktop reads them at start with readVolumes.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "placement.h"

namespace desktop {

// Head-related filtering for headphones: OpenAL Soft's choice (auto), or always on or off.
enum class HrtfMode { Auto, On, Off };
// The modes by the names the command line and the settings file use.
inline constexpr std::pair<const char*, HrtfMode> kHrtfModes[] = {
    {"auto", HrtfMode::Auto}, {"on", HrtfMode::On}, {"off", HrtfMode::Off}};
const char* hrtfName(HrtfMode mode);
std::optional<HrtfMode> hrtfFromName(std::string_view name);

// $XDG_CONFIG_HOME/campaign/settings.json, else ~/.config/campaign/settings.json.
std::filesystem::path defaultSettingsFile();

// {"master": 1, "effects": 1, "music": 1}
nlohmann::json volumesToJson(const AudioVolumes& v);
// Absent keys keep their default (1), and so does a value that is not a number from 0 to 1, with
// `error` naming its key: one bad volume costs only itself. Nothing when `j` is not an object.
std::optional<AudioVolumes> volumesFromJson(const nlohmann::json& j, std::string& error);

// The "volume" object of a settings file. A missing file or key gives the defaults; a file that
// cannot be read or a bad value gives the defaults too, with `error` naming file and key.
AudioVolumes readVolumes(const std::filesystem::path& settingsFile, std::string& error);

}  // namespace desktop
