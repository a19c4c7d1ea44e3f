/*
 * Turns the desktop settings into JSON and back and keeps them in a file that is replaced whole.
 * On loading, the parsed document is kept beside the settings read from it; on saving, the
 * settings are merged into that document and its text goes to a temporary file that is renamed
 * into place. Reading starts from the defaults and overwrites a value only with a usable one, so a
 * bad entry costs that entry and a message. Comparing two settings goes through the same JSON, so
 * equal means that the file would come out the same.
 */
#include "settings.h"

#include "platform/engine/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace desktop {
namespace {

// Far beyond any settings file; a larger one is not ours.
constexpr std::uintmax_t kMostSettingsBytes = std::uintmax_t{1} << 20;

namespace fs = std::filesystem;
using nlohmann::json;

// Reads typed values out of one section, reporting each unusable one with where it is.
class Reader {
 public:
  // A missing section is no problem and leaves j_ null, which makes every later lookup find
  // nothing, so the defaults stand. The contains test has to come first, because indexing a const
  // json with an absent key is undefined.
  Reader(const json& root, const char* section, std::vector<std::string>& problems)
      : section_(section), problems_(problems) {
    if (!root.contains(section)) return;
    if (root[section].is_object())
      j_ = &root[section];
    else
      problems_.push_back(std::string(section) + ": not an object; defaults used");
  }

  void boolean(const char* key, bool& out) {
    if (const json* v = find(key)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        bad(key, "true or false");
    }
  }

  // Both limits are allowed values. Anything that is not a number becomes NAN and fails the finite
  // test, so it takes the same path as a number out of range and `out` keeps what it had.
  void number(const char* key, float& out, float lo, float hi) {
    if (const json* v = find(key)) {
      // Compared as the float it becomes: the file holds the short decimal the options wrote
      // (0.1), whose double lies just past the float limit (0.1f).
      const double d = v->is_number() ? v->get<double>() : NAN;
      const float f = static_cast<float>(d);
      if (std::isfinite(d) && std::isfinite(f) && f >= lo && f <= hi)
        out = f;
      else
        bad(key, "a number from " + fmt(lo) + " to " + fmt(hi));
    }
  }

  void integer(const char* key, int& out, int lo, int hi) {
    if (const json* v = find(key)) {
      // The range is tested as long long, before the value is narrowed to int, so 4294967616 is
      // refused as a width instead of wrapping to 320. A number written with a decimal point, such
      // as 720.0, is not an integer to the JSON library and is refused too.
      if (v->is_number_integer() && v->get<long long>() >= lo && v->get<long long>() <= hi)
        out = v->get<int>();
      else
        bad(key, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
  }

  const json* find(const char* key) const {
    if (!j_ || !j_->contains(key)) return nullptr;
    return &(*j_)[key];
  }

  // Gives messages such as "video.width: not a whole number from 320 to 7680; default used".
  void bad(const std::string& key, const std::string& wanted) {
    problems_.push_back(std::string(section_) + "." + key + ": not " + wanted + "; default used");
  }

 private:
  static std::string fmt(float f) {
    // A stream prints a limit as 0.25, where std::to_string would give 0.250000.
    std::ostringstream s;
    s << f;
    return s.str();
  }
  const json* j_ = nullptr;
  const char* section_;
  std::vector<std::string>& problems_;
};

// An action's list is taken whole or not at all: one unknown name leaves both of its slots at
// their defaults. An action the file does not name keeps its defaults as well, while an empty list
// unbinds it.
void readKeys(Reader& r, KeyBindings& keys) {
  const json* all = r.find("keys");
  if (!all) return;
  if (!all->is_object()) return r.bad("keys", "an object");
  for (int i = 0; i < kActionCount; ++i) {
    const char* id = actionInfo(static_cast<Action>(i)).id;
    if (!all->contains(id)) continue;
    const json& v = (*all)[id];
    std::array<SDL_Scancode, kSlots> slots{SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UNKNOWN};
    // The size is checked before the loop because `s` indexes the fixed array of slots.
    bool ok = v.is_array() && v.size() <= kSlots;
    for (std::size_t s = 0; ok && s < v.size(); ++s) {
      ok = v[s].is_string();
      if (!ok) break;
      const std::string name = v[s].get<std::string>();
      slots[s] = keyByName(name);
      // An empty name is accepted as a slot left free on purpose; any other name has to be a known
      // key.
      ok = name.empty() || slots[s] != SDL_SCANCODE_UNKNOWN;
    }
    if (ok)
      keys[static_cast<std::size_t>(i)] = slots;
    else
      r.bad(std::string("keys.") + id, "a list of up to two key names");
  }
}

}  // namespace

// Differences the file would not show do not count: 0.6 and 0.60001 both round to 0.6 and compare
// equal. Two settings whose language was not chosen are equal even when the languages differ, as
// neither is written.
bool operator==(const DesktopSettings& a, const DesktopSettings& b) {
  json ja = json::object(), jb = json::object();
  settingsToJson(a, ja);
  settingsToJson(b, jb);
  return ja == jb;
}

const char* languageCode(Language l) {
  return l == Language::English ? "en" : "zh";
}

const char* channelFor(Language l) {
  // "overseas" is the one channel whose health notice writes "en"; "none" writes "zh". Both skip
  // the notice, as a desktop should.
  return l == Language::English ? "overseas" : "none";
}

Language languageFromLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value)
      return std::string_view(value).starts_with("zh") ? Language::Chinese : Language::English;
  return Language::English;
}

DesktopSettings settingsFromJson(const json& j, std::vector<std::string>& problems) {
  DesktopSettings s;
  {
    Reader r(j, "video", problems);
    r.boolean("fullscreen", s.video.fullscreen);
    r.boolean("borderless", s.video.borderless);
    r.integer("width", s.video.width, 320, 7680);
    r.integer("height", s.video.height, 200, 4320);
    r.boolean("vsync", s.video.vsync);
    // Automatic is held as 0, which lies outside the range accepted for a number, so the word is
    // the only way for the file to ask for it.
    if (const json* v = r.find("renderScale"); v && v->is_string() && *v == "auto")
      s.video.renderScale = 0;
    else
      r.number("renderScale", s.video.renderScale, 0.25f, 2);
    r.number("fieldOfView", s.video.fieldOfView, 40, 110);
    r.number("brightness", s.video.brightness, 0.5f, 1.5f);
    r.boolean("showFps", s.video.showFps);
  }
  {
    Reader r(j, "volume", problems);
    r.number("master", s.sound.master, 0, 1);
    r.number("effects", s.sound.effects, 0, 1);
    r.number("music", s.sound.music, 0, 1);
  }
  {
    Reader r(j, "audio", problems);
    if (const json* v = r.find("hrtf")) {
      const auto mode = hrtfFromName(v->is_string() ? v->get<std::string>() : "");
      if (mode)
        s.hrtf = *mode;
      else
        r.bad("hrtf", "\"auto\", \"on\" or \"off\"");
    }
  }
  {
    Reader r(j, "controls", problems);
    r.number("mouseSensitivity", s.controls.mouseSensitivity, 0.1f, 5);
    r.boolean("invertMouse", s.controls.invertMouse);
    r.number("aimSensitivity", s.controls.aimSensitivity, 0.1f, 2);
    readKeys(r, s.controls.keys);
    // Files from before the mouse buttons were bindable fired and aimed with them anyway: they
    // keep doing so, in a free slot of fire and aim.
    if (r.find("keys") && !r.find("keysVersion")) {
      for (const auto& [action, button] :
           {std::pair{Action::Fire, SDL_BUTTON_LEFT}, std::pair{Action::Aim, SDL_BUTTON_RIGHT}}) {
        const SDL_Scancode code = mouseButtonCode(button);
        auto& slots = s.controls.keys[static_cast<std::size_t>(action)];
        // A button that some action already uses is left there, so it never ends up doing two
        // things.
        if (!actionsOn(s.controls.keys, code).empty()) continue;
        // The second slot is tried first so that a single key stays in the first. When both are
        // taken the button is not added.
        if (slots[1] == SDL_SCANCODE_UNKNOWN)
          slots[1] = code;
        else if (slots[0] == SDL_SCANCODE_UNKNOWN)
          slots[0] = code;
      }
    }
  }
  {
    Reader r(j, "gamepad", problems);
    r.number("sensitivity", s.gamepad.sensitivity, 0.1f, 5);
    r.boolean("invert", s.gamepad.invert);
    r.number("deadZone", s.gamepad.deadZone, 0, 0.9f);
    r.boolean("vibration", s.gamepad.vibration);
  }
  // The locale's language is set first and stays unless the file holds one of the two codes. An
  // unknown code leaves languageChosen false, so the language goes on following the system.
  s.language = languageFromLocale();
  if (j.contains("language")) {
    s.languageChosen = j["language"] == "zh" || j["language"] == "en";
    if (s.languageChosen)
      s.language = j["language"] == "zh" ? Language::Chinese : Language::English;
    else
      problems.push_back("language: not \"zh\" or \"en\"; the system's used");
  }
  return s;
}

// Floats are written as the short decimals the options step in (0.6, not 0.6000000238).
static double tidy(float v) {
  // The division is done in double, so the result is the double closest to the short decimal,
  // which the JSON writer then prints in its shortest form.
  return std::round(static_cast<double>(v) * 10000) / 10000;
}

// `j` must be an object or null, since other kinds of JSON cannot be indexed by name.
void settingsToJson(const DesktopSettings& s, json& j) {
  auto section = [&j](const char* name) -> json& {
    // An existing section is added to, which keeps its unknown keys; one that is not an object
    // cannot hold the values and is replaced.
    if (!j.contains(name) || !j[name].is_object()) j[name] = json::object();
    return j[name];
  };
  json& v = section("video");
  v["fullscreen"] = s.video.fullscreen;
  v["borderless"] = s.video.borderless;
  v["width"] = s.video.width;
  v["height"] = s.video.height;
  v["vsync"] = s.video.vsync;
  if (s.video.renderScale == 0)
    v["renderScale"] = "auto";
  else
    v["renderScale"] = tidy(s.video.renderScale);
  v["fieldOfView"] = tidy(s.video.fieldOfView);
  v["brightness"] = tidy(s.video.brightness);
  v["showFps"] = s.video.showFps;
  json& so = section("volume");
  const json volumes = volumesToJson(s.sound);
  for (auto& [key, value] : volumes.items()) so[key] = tidy(value.get<float>());
  section("audio")["hrtf"] = hrtfName(s.hrtf);
  json& c = section("controls");
  c["mouseSensitivity"] = tidy(s.controls.mouseSensitivity);
  c["invertMouse"] = s.controls.invertMouse;
  c["aimSensitivity"] = tidy(s.controls.aimSensitivity);
  // Marks the key lists as complete. Without it the next read would bind the mouse buttons again
  // for a player who had removed them.
  c["keysVersion"] = 2;  // the mouse buttons and the wheel are among the keys
  if (!c.contains("keys") || !c["keys"].is_object()) c["keys"] = json::object();
  for (int i = 0; i < kActionCount; ++i) {
    // Empty names are dropped from the end only. One in front of a key stays, as in ["", "F"], so
    // that the key returns to the second slot when read.
    json names = json::array();
    for (SDL_Scancode k : s.controls.keys[static_cast<std::size_t>(i)]) names.push_back(keyName(k));
    while (!names.empty() && names.back() == "") names.erase(names.size() - 1);
    c["keys"][actionInfo(static_cast<Action>(i)).id] = names;
  }
  json& g = section("gamepad");
  g["sensitivity"] = tidy(s.gamepad.sensitivity);
  g["invert"] = s.gamepad.invert;
  g["deadZone"] = tidy(s.gamepad.deadZone);
  g["vibration"] = s.gamepad.vibration;
  // Leaving the key out is how the file says that the system's language is followed, so a code
  // from an earlier choice has to be removed.
  if (s.languageChosen)
    j["language"] = languageCode(s.language);
  else
    j.erase("language");
}

fs::path SettingsFile::brokenFile() const {
  // Appended to the whole name, where replace_extension would have dropped ".json".
  fs::path p = file_;
  p += ".broken";
  return p;
}

// All state is reset before the file is looked at, so each way out leaves usable settings. A
// missing file goes straight on to the save at the end, a broken one is moved aside first, and a
// readable one returns without any writing.
std::vector<std::string> SettingsFile::load() {
  std::vector<std::string> messages;
  const engine::FileRead in = engine::readWholeFile(file_, kMostSettingsBytes);
  settings_ = DesktopSettings{};
  settings_.language = languageFromLocale();
  document_ = json::object();
  keepFile_ = false;
  if (!in && in.status != engine::ReadStatus::Missing) {
    // There is a file and it may hold the player's settings: never written over this run.
    keepFile_ = true;
    messages.push_back(in.error +
                       "; the defaults are used for this run and the file is left as it is");
    return messages;
  }
  if (in) {
    // With exceptions turned off, text that does not parse comes back as a discarded value. Valid
    // JSON that is not an object, such as a list, is treated the same way, because the settings
    // could not be merged into it.
    json j = json::parse(in.bytes, nullptr, false);
    if (!j.is_discarded() && j.is_object()) {
      document_ = std::move(j);
      std::vector<std::string> problems;
      settings_ = settingsFromJson(document_, problems);
      for (const std::string& p : problems) messages.push_back(file_.string() + ": " + p);
      // Unusable values are not written back over, so a hand edit can be mended.
      return messages;
    }
    std::error_code ec;
    fs::rename(file_, brokenFile(), ec);
    messages.push_back(file_.string() + " is not a settings file" +
                       (ec ? " (and could not be kept aside: " + ec.message() + ")"
                           : "; kept as " + brokenFile().string()) +
                       "; the defaults are used");
  }
  std::string error;
  if (!save(error)) messages.push_back(error);
  return messages;
}

bool SettingsFile::update(const DesktopSettings& s, std::string& error) {
  // Unchanged settings touch no file.
  if (s == settings_) return true;
  settings_ = s;
  // When the file must be kept this counts as success and `error` is not set; load has already
  // told the player. A direct call to save reports it as a failure instead.
  return keepFile_ || save(error);
}

bool SettingsFile::save(std::string& error) {
  if (keepFile_) {
    error = file_.string() + " could not be read, so it is not written over";
    return false;
  }
  settingsToJson(settings_, document_);
  return writeFileAtomically(file_, document_.dump(2) + "\n", error);
}

bool writeFileAtomically(const fs::path& file, const std::string& text, std::string& error) {
  std::error_code ec;
  // The result is not looked at here: if the folder is missing after this, opening the temporary
  // file fails and reports it.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  fs::path tmp = file;
  tmp += ".new";
  const auto fail = [&](const std::string& what) {
    error = "cannot write " + file.string() + ": " + what + ": " + std::strerror(errno);
    return false;
  };
  // O_TRUNC clears what an interrupted earlier run may have left under the temporary name.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open " + tmp.string());
  std::size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so the loop goes on from `done`; one interrupted by
    // a signal before writing anything is tried again.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return fail("write");
    }
    done += static_cast<std::size_t>(n);
  }
  // The flush has to come before the rename. Otherwise a power cut could leave the final name on a
  // file whose content never reached the disk.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("flush");
  }
  ::close(fd);
  if (::rename(tmp.c_str(), file.c_str()) != 0) return fail("rename");
  return true;
}

}  // namespace desktop
