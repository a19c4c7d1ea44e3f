#pragma once
// Build settings: values a build fixes once for the whole run (store and privacy page
// addresses, developer switches), kept in <content root>/settings.json as one flat JSON object
// of strings, numbers and booleans. Read on first use and kept by the engine as a service; a
// missing or broken file is reported once and every key then reads as its default.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {
class Engine;
}

namespace settings {

class BuildSettings {
 public:
  using Value = std::variant<std::string, double, bool>;

  // Parses `text`; what is wrong with it, if anything, goes to `error` (nothing throws).
  static BuildSettings parse(std::string_view text, std::string& error);

  std::string getString(std::string_view key, std::string_view def = {}) const;
  bool getBool(std::string_view key, bool def = false) const;
  double getNumber(std::string_view key, double def = 0) const;
  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }

 private:
  std::map<std::string, Value, std::less<>> values_;
};

// The engine's build settings, read from its content root the first time they are asked for.
const BuildSettings& buildSettings(engine::Engine& engine);

}  // namespace settings
