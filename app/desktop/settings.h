#pragma once
// The desktop's own settings (video, sound, controls, gamepad, language), kept in a JSON file of
// their own beside, not inside, the game's preferences store: a broken settings file must never
// cost a player their progress. The file is written on the first run and after every change,
// atomically (a whole new file renamed over the old), and keys it does not know are written back
// as they were read, so a newer or older build can share it.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio_volumes.h"
#include "bindings.h"

namespace desktop {

struct VideoSettings {
  bool fullscreen = false;
  bool borderless = false;  // full screen as a window the size of the desktop: no mode change
  int width = 1280, height = 720;  // the window, or the display mode in full screen
  bool vsync = true;
  float renderScale = 0;   // share of the window the world is drawn at; 0: automatic
  float fieldOfView = 60;  // vertical, degrees
  float brightness = 1;    // of the world, 0.5 to 1.5
  bool showFps = false;
};

// Volumes 0..1, kept under "volume" as the sound output reads them at start.
using SoundSettings = AudioVolumes;

struct ControlSettings {
  float mouseSensitivity = 1;   // times 0.15 degrees per pixel
  bool invertMouse = false;     // moving the mouse up looks down
  float aimSensitivity = 0.6f;  // times the look speed while aiming down the sights
  KeyBindings keys = defaultKeyBindings();
};

struct GamepadSettings {
  float sensitivity = 1;
  bool invert = false;
  float deadZone = 0.2f;  // share of the stick's travel that counts as centred
  bool vibration = true;
};

enum class Language { Chinese, English };

struct DesktopSettings {
  VideoSettings video;
  SoundSettings sound;
  HrtfMode hrtf = HrtfMode::Auto;  // head-related filtering, for headphones
  ControlSettings controls;
  GamepadSettings gamepad;
  Language language = Language::Chinese;
  // Until the player picks a language it follows the system's locale and is not stored, so a
  // later change of locale is followed too.
  bool languageChosen = false;
  friend bool operator==(const DesktopSettings&, const DesktopSettings&);
};

// The language code the game stores under "lang", and the channel a desktop host answers so
// that the launch's health notice writes that same code again.
const char* languageCode(Language l);
const char* channelFor(Language l);
// The language of the locale's messages (LC_ALL, LC_MESSAGES, LANG, the first one set): Chinese
// for "zh…", English for anything else or nothing.
Language languageFromLocale();

// Values the file holds that cannot be used are reported in `problems` and read as defaults.
DesktopSettings settingsFromJson(const nlohmann::json& j, std::vector<std::string>& problems);
// Writes the settings into `j`, leaving every other key of it alone.
void settingsToJson(const DesktopSettings& s, nlohmann::json& j);

class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

  // Reads the file, or creates it with the defaults. A file that is not a JSON object is kept
  // aside as settings.json.broken and replaced by the defaults on disk. A file that is there but
  // cannot be read (denied, not a regular file) is never written: the defaults apply in memory
  // for this run. Returns the messages for the player (empty when all was well).
  std::vector<std::string> load();
  const DesktopSettings& settings() const { return settings_; }
  // Replaces the settings and writes the file when they changed. Returns false (with `error`)
  // when the file cannot be written; the settings still apply for this run.
  bool update(const DesktopSettings& s, std::string& error);
  bool save(std::string& error);
  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path brokenFile() const;

 private:
  std::filesystem::path file_;
  bool keepFile_ = false;  // it could not be read: changes apply for this run only
  DesktopSettings settings_;
  nlohmann::json document_ = nlohmann::json::object();  // what was read, unknown keys included
};

// Writes `text` to `file` so that a reader sees the old or the new content, never a part: a
// temporary file in the same folder, flushed to disk, then renamed over it.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text,
                         std::string& error);

}  // namespace desktop
