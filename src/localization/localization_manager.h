#pragma once
// The run's live language and its two text tables (key to Chinese, key to English), built once
// from the table resource "My/lang" the first time anything asks for them.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace game {

class LocalizationManager {
 public:
  static constexpr std::string_view chinese = "zh";
  static constexpr std::string_view english = "en";
  static constexpr std::string_view tablePath = "My/lang";

  // "zh" selects the Chinese table; any other value the English one.
  std::string language;

  // The manager of this run (one per engine), created on first use.
  static LocalizationManager& GetInstance(engine::Engine& e);

  // Switches the live language and stores it under "lang"; the value is not checked.
  void setLang(const std::string& lan);
  // The live language's text for `key`, or null when the table has no such key.
  const std::string* GetValue(std::string_view key) const;
  // A front-end's own wording of a text, in both languages (the desktop names its keys where the
  // phone speaks of touching the screen). Every label showing `key` follows at its next frame.
  void SetValue(std::string_view key, std::string chinese, std::string english);

  LocalizationManager(const LocalizationManager&) = delete;
  LocalizationManager& operator=(const LocalizationManager&) = delete;

 private:
  using Table = std::map<std::string, std::string, std::less<>>;

  explicit LocalizationManager(engine::Engine& e);
  void loadTable();
  void addLine(std::size_t lineNumber, std::string_view line,
               std::map<std::string, std::size_t, std::less<>>& firstLineOfKey);
  void reportLine(std::size_t lineNumber, const std::string& problem);
  void applyStoredLanguage();

  engine::Engine& engine_;
  Table dic1;  // key to Chinese text
  Table dic2;  // key to English text
};

}  // namespace game
