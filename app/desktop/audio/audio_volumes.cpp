/*
 * Converts the volume settings to and from JSON and the filtering modes to and from their names.
 * readVolumes loads the settings file and passes its "volume" object to volumesFromJson, then puts
 * the file's name in front of any error. Problems come back as text beside usable values, so a
 * caller can warn and still start.
 */
#include "audio_volumes.h"

#include "platform/engine/files.h"

#include <cstdlib>
#include <fstream>

namespace desktop {

std::filesystem::path defaultSettingsFile() {
  namespace fs = std::filesystem;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return fs::path(xdg) / "campaign" / "settings.json";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".config" / "campaign" / "settings.json";
  return fs::path("campaign") / "settings.json";
}

nlohmann::json volumesToJson(const AudioVolumes& v) {
  return {{"master", v.master}, {"effects", v.effects}, {"music", v.music}};
}

std::optional<AudioVolumes> volumesFromJson(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "\"volume\" is not an object";
    return std::nullopt;
  }
  AudioVolumes v;
  // Each pair points into v, so a skipped key simply leaves that field at its default.
  for (auto [key, field] : {std::pair{"master", &v.master}, std::pair{"effects", &v.effects},
                            std::pair{"music", &v.music}}) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    // The type is tested first because get<double> throws on a value that is not a number. Both 0
    // and 1 are accepted.
    if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 1) {
      error =
          std::string("\"volume\".\"") + key + "\" is " + it->dump() + ", not a number from 0 to 1";
      continue;
    }
    *field = it->get<float>();
  }
  return v;
}

AudioVolumes readVolumes(const std::filesystem::path& settingsFile, std::string& error) {
  // Reads at most 1 MiB (1 << 20 bytes).
  const engine::FileRead in = engine::readWholeFile(settingsFile, std::uintmax_t{1} << 20);
  if (in.status == engine::ReadStatus::Missing) return {};
  if (!in) {
    error = in.error;
    return {};
  }
  nlohmann::json j = nlohmann::json::parse(in.bytes, nullptr, false);
  if (j.is_discarded()) {
    error = settingsFile.string() + ": not valid JSON";
    return {};
  }
  if (!j.is_object() || !j.contains("volume")) return {};
  auto v = volumesFromJson(j["volume"], error);
  // Tests the text and not v, since one bad key sets an error while the other volumes are still
  // returned. The caller must therefore pass `error` in empty.
  if (!error.empty()) error = settingsFile.string() + ": " + error;
  return v.value_or(AudioVolumes{});
}

const char* hrtfName(HrtfMode mode) {
  for (const auto& [name, m] : kHrtfModes)
    if (m == mode) return name;
  return "auto";
}

std::optional<HrtfMode> hrtfFromName(std::string_view name) {
  for (const auto& [n, m] : kHrtfModes)
    if (name == n) return m;
  return std::nullopt;
}

}  // namespace desktop
