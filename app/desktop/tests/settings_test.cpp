/*
 * Takes the settings file through its life: a first load that writes defaults, updates, values and
 * files that cannot be used, and a writer killed midway. The usual path is to put a file on disk
 * or let load() make one, call update(), then open a second SettingsFile on the same path to see
 * what really reached the disk. In these tests load() comes before settings() and update(), and
 * the messages it returns are what the player would be told. The remaining tests cover window
 * flags, the default path and the language codes.
 */
#include "settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "settings_apply.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// Reads raw bytes so that comparisons are exact. A file that cannot be opened gives an empty
// string, the same as an empty file, so tests that care check existence or permissions as well.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the parent folders first, because the fixture leaves none behind. The stream is a
// temporary that closes at the end of its statement, so the text is in place before a SettingsFile
// opens it.
void spit(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and tests out of each other's folders.
    // Nothing is created here, so a first load also has to make the missing folders.
    dir = fs::temp_directory_path() /
          ("campaign-settings-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    file = dir / "campaign" / "settings.json";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Values moved off the defaults, so that a setting lost on the way to disk or back breaks the
  // comparison. Numbers such as 0.3f have no exact binary form, so equality after a reload also
  // needs enough digits in the file.
  static DesktopSettings changed() {
    DesktopSettings s;
    s.video.fullscreen = true;
    s.video.width = 1920;
    s.video.height = 1080;
    s.video.vsync = false;
    s.video.renderScale = 0.75f;
    s.video.fieldOfView = 90;
    s.video.showFps = true;
    s.sound = {0.5f, 0.25f, 0};
    s.controls.mouseSensitivity = 2.5f;
    s.controls.invertMouse = true;
    s.controls.aimSensitivity = 0.3f;
    bind(s.controls.keys, Action::Fire, 0, SDL_SCANCODE_G);
    // An unknown scancode empties a slot: crouch loses its second key, Left Ctrl, and that gap has
    // to survive the file too.
    bind(s.controls.keys, Action::Crouch, 1, SDL_SCANCODE_UNKNOWN);
    s.gamepad = {3, true, 0.35f, false};
    s.hrtf = HrtfMode::On;
    s.language = Language::English;
    s.languageChosen = true;
    return s;
  }

  fs::path dir, file;
};

TEST_F(SettingsFileTest, FirstRunWritesTheDefaults) {
  SettingsFile f(file);
  // A missing file is the normal first run and not a problem, so there is no message.
  EXPECT_TRUE(f.load().empty());
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(f.settings(), DesktopSettings{});
  const nlohmann::json j = nlohmann::json::parse(slurp(file));
  EXPECT_EQ(j["video"]["renderScale"], "auto");
  EXPECT_EQ(j["controls"]["keys"]["crouch"], nlohmann::json({"C", "Left Ctrl"}));
  EXPECT_FALSE(j.contains("language"));  // not chosen yet: the locale's is followed
}

// The first run speaks the locale's language, and keeps following it until one is chosen.
TEST_F(SettingsFileTest, LanguageFollowsTheLocaleUntilChosen) {
  const char* saved = std::getenv("LANG");
  // Copied at once, because later setenv calls may invalidate the pointer from getenv. After that,
  // saved serves just to tell whether LANG was set.
  const std::string lang = saved ? saved : "";
  // Both of these outrank LANG in the locale rules, so a value from the developer's shell would
  // hide the LANG cases.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  struct Case {
    const char* lcAll;
    const char* lang;
    Language expected;
  };
  // The last row sets both variables to different languages, and LC_ALL wins. With nothing set, or
  // with the plain C locale, the answer is English.
  for (const Case& c :
       {Case{nullptr, "en_US.UTF-8", Language::English},
        Case{nullptr, "zh_CN.UTF-8", Language::Chinese}, Case{nullptr, "zh_TW", Language::Chinese},
        Case{nullptr, "C", Language::English}, Case{nullptr, nullptr, Language::English},
        Case{"zh_CN.UTF-8", "en_GB.UTF-8", Language::Chinese}}) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lang ? c.lang : "-"));
    c.lcAll ? setenv("LC_ALL", c.lcAll, 1) : unsetenv("LC_ALL");
    c.lang ? setenv("LANG", c.lang, 1) : unsetenv("LANG");
    // Makes each row a first run; otherwise the file written for the row before would be read.
    fs::remove_all(dir);
    SettingsFile f(file);
    ASSERT_TRUE(f.load().empty());
    EXPECT_EQ(f.settings().language, c.expected);
    EXPECT_FALSE(f.settings().languageChosen);
  }
  unsetenv("LC_ALL");
  // The locale says Chinese from here on, so English read back by the second object must come from
  // the saved choice.
  setenv("LANG", "zh_CN.UTF-8", 1);
  SettingsFile f(file);
  f.load();
  DesktopSettings chosen = f.settings();
  chosen.language = Language::English;
  chosen.languageChosen = true;
  std::string error;
  ASSERT_TRUE(f.update(chosen, error)) << error;
  SettingsFile again(file);
  again.load();
  EXPECT_EQ(again.settings().language, Language::English);
  saved ? setenv("LANG", lang.c_str(), 1) : unsetenv("LANG");
}

TEST_F(SettingsFileTest, RoundTripsAndKeepsKeysItDoesNotKnow) {
  // hdr and future are keys the settings have no field for, one nested and one at the top. They
  // would vanish if update() wrote out just the fields it knows.
  spit(file,
       R"({"video": {"hdr": true, "width": 1280}, "future": {"x": [1, 2]}, "language": "zh"})");
  SettingsFile f(file);
  ASSERT_TRUE(f.load().empty());
  std::string error;
  ASSERT_TRUE(f.update(changed(), error)) << error;

  SettingsFile again(file);
  EXPECT_TRUE(again.load().empty());
  EXPECT_EQ(again.settings(), changed());
  EXPECT_EQ(again.settings().controls.keys[static_cast<int>(Action::Fire)][0], SDL_SCANCODE_G);
  const nlohmann::json j = nlohmann::json::parse(slurp(file));
  EXPECT_EQ(j["video"]["hdr"], true);
  EXPECT_EQ(j["future"]["x"], nlohmann::json({1, 2}));
  EXPECT_EQ(j["volume"]["effects"], 0.25);
  EXPECT_EQ(j["language"], "en");
}

TEST_F(SettingsFileTest, UnchangedSettingsAreNotRewritten) {
  SettingsFile f(file);
  f.load();
  // The update below equals what load() left in memory, so it must succeed without touching the
  // disk. The marker would be gone if it had written.
  spit(file, "{\"marker\": 1}");  // an outside edit the unchanged update must not clobber
  std::string error;
  EXPECT_TRUE(f.update(DesktopSettings{}, error));
  EXPECT_EQ(slurp(file), "{\"marker\": 1}");
}

TEST_F(SettingsFileTest, ABrokenFileIsKeptAsideAndReplacedByTheDefaults) {
  const fs::path prefs = dir / "campaign" / "prefs.db";
  // Cut-off JSON, an empty file and invalid bytes fail to parse; the array and the bare string are
  // valid JSON but not an object, and count as broken too.
  for (const std::string broken : {"{\"video\": {", "[1, 2]", "", "\"zh\"", "\xff\xfe"}) {
    SCOPED_TRACE(broken);
    fs::remove_all(dir);
    spit(file, broken);
    // The player's progress lies in the same folder and must come through the replacement
    // untouched.
    spit(prefs, "progress");
    SettingsFile f(file);
    const std::vector<std::string> messages = f.load();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(file.string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("settings.json.broken"), std::string::npos) << messages[0];
    EXPECT_EQ(slurp(f.brokenFile()), broken);
    EXPECT_EQ(f.settings(), DesktopSettings{});
    // A second load finds the fresh defaults, so the player hears of the broken file once and not
    // at each start.
    SettingsFile reread(file);
    EXPECT_TRUE(reread.load().empty());
    EXPECT_EQ(slurp(prefs), "progress");
  }
}

// A file that is there but cannot be read may still hold the player's settings: it is never
// written over, and the run goes on with the defaults in memory, saying so once.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNeverWritten) {
  const std::string mine = R"({"video": {"fullscreen": true}})";
  const auto denied = [&] {
    spit(file, mine);
    fs::permissions(file, fs::perms::none);
  };
  const auto loop = [&] {  // a link to itself: cannot be opened even by root
    fs::create_directories(file.parent_path());
    fs::create_symlink(file.filename(), file);
  };
  const auto folder = [&] { fs::create_directories(file); };
  struct Case {
    const char* what;
    std::function<void()> make;
    // Also marks the one case that has contents to compare at the end.
    bool rootCanRead;
  } cases[] = {{"denied", denied, true}, {"loop", loop, false}, {"folder", folder, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rootCanRead && ::geteuid() == 0) continue;  // permissions do not stop root
    fs::remove_all(dir);
    c.make();
    // symlink_status looks at the link itself. Following it, as status does, would fail on the
    // link that points to itself.
    const fs::file_status before = fs::symlink_status(file);
    SettingsFile f(file);
    const std::vector<std::string> messages = f.load();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(file.string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("the defaults are used for this run"), std::string::npos)
        << messages[0];
    EXPECT_EQ(f.settings(), DesktopSettings{});
    // A change in the options applies, and still nothing is written.
    std::string error;
    // Success here means the settings are in force for this run; update() does not report that
    // they were kept from the disk.
    EXPECT_TRUE(f.update(changed(), error)) << error;
    EXPECT_EQ(f.settings(), changed());
    EXPECT_EQ(fs::symlink_status(file).type(), before.type());
    EXPECT_FALSE(fs::exists(f.brokenFile()));
    EXPECT_FALSE(fs::exists(fs::path(file) += ".new"));
    if (c.rootCanRead) {
      // Reading is allowed again first, or slurp would return an empty string and the comparison
      // would fail for the wrong reason.
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(slurp(file), mine);
    }
  }
}

TEST_F(SettingsFileTest, UnusableValuesAreNamedAndReadAsDefaults) {
  spit(file, R"({"video": {"fieldOfView": 500, "vsync": 1, "width": 1600},
                 "volume": {"music": 3, "master": 0.5}, "audio": {"hrtf": "loud"},
                 "controls": {"keys": {"fire": ["No Such Key"], "jump": ["J"], "nobody": ["K"]}},
                 "language": "fr"})");
  SettingsFile f(file);
  const std::vector<std::string> messages = f.load();
  std::string all;
  for (const std::string& m : messages) all += m + "\n";
  for (const char* named : {"video.fieldOfView", "video.vsync", "volume.music", "audio.hrtf",
                            "controls.keys.fire", "language"})
    EXPECT_NE(all.find(named), std::string::npos) << named << " in\n" << all;
  // Exactly six: the unknown action "nobody" and the usable width, master and jump values must not
  // add messages of their own.
  EXPECT_EQ(messages.size(), 6u) << all;
  const DesktopSettings& s = f.settings();
  EXPECT_EQ(s.video.fieldOfView, 60);
  EXPECT_TRUE(s.video.vsync);
  EXPECT_EQ(s.video.width, 1600);
  EXPECT_EQ(s.sound.music, 1);
  EXPECT_EQ(s.hrtf, HrtfMode::Auto);
  EXPECT_FLOAT_EQ(s.sound.master, 0.5f) << "one bad volume cost the others";
  EXPECT_EQ(s.controls.keys[static_cast<int>(Action::Fire)][0], SDL_SCANCODE_F);
  EXPECT_EQ(s.controls.keys[static_cast<int>(Action::Jump)][0], SDL_SCANCODE_J);
  EXPECT_EQ(s.language, languageFromLocale());
  // Bad values inside a readable object do not make the file broken, so no copy is set aside.
  EXPECT_FALSE(fs::exists(f.brokenFile()));
}

// A file from before the mouse buttons were among the keys keeps firing and aiming with them.
TEST_F(SettingsFileTest, AnOlderFileKeepsTheMouseFiringAndAiming) {
  // Fire lists one key, so its second slot is free for the left button. Aim has both slots taken,
  // so the right button ends up on no action at all.
  spit(file, R"({"controls": {"keys": {"fire": ["F"], "aim": ["Z", "X"]}}})");
  SettingsFile f(file);
  EXPECT_TRUE(f.load().empty());
  const KeyBindings& k = f.settings().controls.keys;
  EXPECT_EQ(k[static_cast<int>(Action::Fire)][1], mouseButtonCode(SDL_BUTTON_LEFT));
  EXPECT_EQ(k[static_cast<int>(Action::Aim)][1], SDL_SCANCODE_X) << "a bound slot is kept";
  EXPECT_EQ(actionsOn(k, mouseButtonCode(SDL_BUTTON_RIGHT)).size(), 0u);
  // Written again, it is a current file: a player who then unbinds the button keeps that.
  std::string error;
  DesktopSettings s = f.settings();
  // Once saved, this emptied slot has to be told apart from the short list of an older file, or
  // the mouse button would return at the next load.
  s.controls.keys[static_cast<int>(Action::Fire)][1] = SDL_SCANCODE_UNKNOWN;
  ASSERT_TRUE(f.update(s, error)) << error;
  SettingsFile again(file);
  again.load();
  EXPECT_EQ(again.settings().controls.keys[static_cast<int>(Action::Fire)][1],
            SDL_SCANCODE_UNKNOWN);
}

// Borderless full screen takes the desktop's size (no mode change); the exclusive one a mode.
TEST(SettingsWindow, TheDisplayChoiceGivesTheWindowItsFlags) {
  struct Case {
    bool fullscreen, borderless;
    Uint32 flag;
  };
  for (const Case& c :
       {Case{false, false, 0}, Case{false, true, 0}, Case{true, false, SDL_WINDOW_FULLSCREEN},
        Case{true, true, SDL_WINDOW_FULLSCREEN_DESKTOP}}) {
    VideoSettings v;
    v.fullscreen = c.fullscreen;
    v.borderless = c.borderless;
    // SDL's desktop full screen flag contains the plain full screen bit plus one more, so masking
    // with it keeps both bits and tells the two modes apart. Borderless without full screen sets
    // neither.
    EXPECT_EQ(windowFlags(v) & SDL_WINDOW_FULLSCREEN_DESKTOP, c.flag)
        << c.fullscreen << " " << c.borderless;
  }
}

// A writer killed at any moment leaves the old or the new settings, never a torn file.
TEST_F(SettingsFileTest, SurvivesAKillDuringAWrite) {
  // Puts a whole file in place before the first fork, so that even a child killed before it writes
  // leaves something valid to read.
  SettingsFile first(file);
  first.load();
  // The wait before the kill grows from 2 ms to 2000 + 11 × 1500 = 18500 microseconds, so the
  // rounds strike at different points of the child's work.
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SettingsFile f(file);
      f.load();
      DesktopSettings s = f.settings();
      std::string error;
      // Runs until the parent kills it, so the child does not go on into the rest of the test. The
      // values alternate because an unchanged update would write nothing.
      for (int i = 0;; ++i) {
        s.video.fieldOfView = i % 2 ? 90.0f : 60.0f;
        s.sound.master = i % 2 ? 0.5f : 1.0f;
        f.update(s, error);
      }
    }
    ::usleep(static_cast<useconds_t>(2000 + round * 1500));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been waited for by now, so nothing is still writing while this object reads.
    SettingsFile after(file);
    EXPECT_TRUE(after.load().empty()) << "round " << round;
    const float fov = after.settings().video.fieldOfView;
    EXPECT_TRUE(fov == 60 || fov == 90) << fov;
    // The two values change together, 60 with 1.0 and 90 with 0.5. A mixed pair would mean a file
    // made of two different writes.
    EXPECT_EQ(after.settings().sound.master, fov == 90 ? 0.5f : 1.0f);
    EXPECT_FALSE(fs::exists(after.brokenFile()));
  }
}

TEST(SettingsPaths, FollowTheConfigDirectory) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = xdg ? xdg : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(defaultSettingsFile(), fs::path("/tmp/cfg/campaign/settings.json"));
  ::setenv("XDG_CONFIG_HOME", "", 1);
  ::setenv("HOME", "/home/p", 1);
  // An empty XDG_CONFIG_HOME counts as not set, so the path falls back to .config under HOME.
  EXPECT_EQ(defaultSettingsFile(), fs::path("/home/p/.config/campaign/settings.json"));
  ::setenv("HOME", home.c_str(), 1);
  // Unset and empty are different states for the environment, so a variable that was missing is
  // removed again instead of being left empty.
  if (xdg)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

// These are C strings, so STREQ compares the text; plain equality would compare addresses.
TEST(SettingsLanguage, EachLanguageHasTheChannelWhoseNoticeWritesIt) {
  EXPECT_STREQ(languageCode(Language::English), "en");
  EXPECT_STREQ(channelFor(Language::English), "overseas");
  EXPECT_STREQ(languageCode(Language::Chinese), "zh");
  EXPECT_STREQ(channelFor(Language::Chinese), "none");
}

}  // namespace
}  // namespace desktop
