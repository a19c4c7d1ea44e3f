/*
 * Turns one flat JSON object into typed values and hands them out by key, with the caller's
 * default where a key is absent or holds another type. buildSettings() ties this to an engine: the
 * first request reads and parses the file, and later ones get the stored service.
 */
#include "platform/settings/build_settings.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/files.h"

namespace settings {

BuildSettings BuildSettings::parse(std::string_view text, std::string& error) {
  BuildSettings s;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "expected one JSON object";
    return s;
  }
  // A bad entry is skipped and the rest are kept; error names the first bad one. Whole numbers are
  // stored as double too, so 3 is read with getNumber() as 3.0.
  for (const auto& [key, v] : doc.items()) {
    if (v.is_string())
      s.values_[key] = v.get<std::string>();
    else if (v.is_boolean())
      s.values_[key] = v.get<bool>();
    else if (v.is_number())
      s.values_[key] = v.get<double>();
    else if (error.empty())
      error = "\"" + key + "\": expected a string, number or bool";
  }
  return s;
}

std::string BuildSettings::getString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  const std::string* s = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return s ? *s : std::string(def);
}

bool BuildSettings::getBool(std::string_view key, bool def) const {
  auto it = values_.find(key);
  const bool* b = it == values_.end() ? nullptr : std::get_if<bool>(&it->second);
  return b ? *b : def;
}

double BuildSettings::getNumber(std::string_view key, double def) const {
  // No conversion takes place: a key stored as the string "5" gives def here.
  auto it = values_.find(key);
  const double* d = it == values_.end() ? nullptr : std::get_if<double>(&it->second);
  return d ? *d : def;
}

const BuildSettings& buildSettings(engine::Engine& engine) {
  if (auto* s = engine.service<BuildSettings>()) return *s;
  const std::filesystem::path file =
      std::filesystem::path(engine.settings().contentRoot) / "settings.json";
  const engine::FileRead in = engine::readWholeFile(file);
  std::string error;
  auto s = std::make_shared<BuildSettings>();
  if (!in)
    error = in.error;
  else if (*s = BuildSettings::parse(in.bytes, error); !error.empty())
    error = file.string() + ": " + error;
  if (!error.empty()) engine.logError("build settings " + error);
  // Stored even after a failure, so the next call finds a service and does not read or log again.
  engine.setService(s);
  return *s;
}

}  // namespace settings
