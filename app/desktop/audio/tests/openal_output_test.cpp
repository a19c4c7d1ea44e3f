// What a player hears, mixed by the loopback device into memory: levels per channel over the
// frames of a run, with the engine driving the output as on the desktop.
#include "openal_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "clip_file.h"
#include "flow/setting.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/engine/widgets/camera.h"

namespace desktop {
namespace {

constexpr int kRate = 48000;
constexpr int kFramesPerStep = kRate / 60;
constexpr float kStep = 1.0f / 60;

struct Levels {
  double left = 0, right = 0;  // RMS, full scale 1
  double loudest() const { return std::max(left, right); }
};

// A temporary resources folder with two test clips: "tone" (0.25 s) and "long" (1 s), both a
// steady 440 Hz sine at half scale.
class ClipFolder {
 public:
  ClipFolder() {
    dir_ = std::filesystem::temp_directory_path() / ("audio-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    write("tone", 0.25);
    write("long", 1.0);
  }
  ~ClipFolder() { std::filesystem::remove_all(dir_); }
  const std::filesystem::path& path() const { return dir_; }

 private:
  void write(const char* name, double seconds) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * 22050));
    for (std::size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<std::int16_t>(16000 *
                                       std::sin(2 * M_PI * 440 * static_cast<double>(i) / 22050));
    std::string error;
    ASSERT_TRUE(writeWav(dir_ / (std::string(name) + ".wav"), 22050, 1, s, error)) << error;
  }
  std::filesystem::path dir_;
};

class Listening : public testing::Test {
 protected:
  explicit Listening(std::string resources = {}, engine::EngineSettings settings = {})
      : e(settings) {
    OpenAlOptions o;
    o.resources = resources.empty() ? clips.path() : std::filesystem::path(resources);
    o.loopback = true;
    o.loopbackRate = kRate;
    o.onProblem = [this](const std::string& p) { problems.push_back(p); };
    out = std::make_shared<OpenAlOutput>(o);
    e.audio().setOutput(out);
  }
  ~Listening() override { e.audio().setOutput(nullptr); }

  // The main camera at the origin looking down +z.
  engine::Object& camera() {
    engine::Object& c = e.createObject("Main Camera");
    c.setTag("MainCamera");
    c.addComponent<engine::Camera>();
    return c;
  }

  engine::AudioSource& source(const char* name, engine::Vec3 at, float blend = 1) {
    engine::Object& o = e.createObject(name);
    o.transform().setLocalPosition(at);
    auto& s = o.addComponent<engine::AudioSource>();
    s.spatialBlend = blend;
    return s;
  }

  // Steps `frames` frames, mixing each frame's 1/60 s; the levels of all of it.
  Levels listen(int frames, std::vector<std::int16_t>* keep = nullptr) {
    std::vector<std::int16_t> buf(static_cast<std::size_t>(kFramesPerStep) * 2);
    double l = 0, r = 0;
    for (int f = 0; f < frames; ++f) {
      e.step(kStep);
      out->render(buf.data(), kFramesPerStep);
      for (int i = 0; i < kFramesPerStep; ++i) {
        l += std::pow(buf[static_cast<std::size_t>(2 * i)] / 32768.0, 2);
        r += std::pow(buf[static_cast<std::size_t>(2 * i + 1)] / 32768.0, 2);
      }
      if (keep) keep->insert(keep->end(), buf.begin(), buf.end());
    }
    const double n = static_cast<double>(frames) * kFramesPerStep;
    return {std::sqrt(l / n), std::sqrt(r / n)};
  }

  // Seconds from the start until the mix falls silent for good.
  double soundingFor(int frames) {
    std::vector<std::int16_t> all;
    listen(frames, &all);
    std::size_t last = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (std::abs(all[i]) > 30) last = i;
    return static_cast<double>(last / 2) / kRate;
  }

  ClipFolder clips;
  engine::Engine e;
  std::shared_ptr<OpenAlOutput> out;
  std::vector<std::string> problems;
};

constexpr double kSilent = 1e-4;   // -80 dBFS
constexpr double kAudible = 0.01;  // -40 dBFS

TEST_F(Listening, AShotToTheLeftIsLouderInTheLeftChannel) {
  camera();
  struct Case {
    const char* where;
    engine::Vec3 at;
    bool leftLouder, rightLouder;
  } cases[] = {{"left", {-3, 0, 0}, true, false},
               {"right", {3, 0, 0}, false, true},
               {"ahead", {0, 0, 3}, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    engine::AudioSource& s = source(c.where, c.at);
    s.playOneShot(engine::AudioClip{"tone"});
    const Levels lv = listen(12);
    EXPECT_GT(lv.loudest(), kAudible);
    EXPECT_EQ(lv.left > 2 * lv.right, c.leftLouder) << lv.left << " vs " << lv.right;
    EXPECT_EQ(lv.right > 2 * lv.left, c.rightLouder) << lv.left << " vs " << lv.right;
    listen(10);  // the shot dies away
    e.destroy(&s.object());
  }
}

TEST_F(Listening, TheListenerTurnsWithTheMainCamera) {
  engine::Object& cam = camera();
  cam.transform().setLocalRotation(engine::Quat::euler({0, 180, 0}));  // facing -z
  source("left of the world", {-3, 0, 0}).playOneShot(engine::AudioClip{"tone"});
  const Levels lv = listen(12);
  EXPECT_GT(lv.right, 2 * lv.left) << "turned round, the world's left is on the right";
}

TEST_F(Listening, DistanceBeyondTheRangeIsQuieter) {
  camera();
  auto& near = source("near", {0, 0, 1});
  near.minDistance = 1;
  near.playOneShot(engine::AudioClip{"tone"});
  const Levels close = listen(12);
  listen(10);
  auto& far = source("far", {0, 0, 20});
  far.minDistance = 1;
  far.playOneShot(engine::AudioClip{"tone"});
  const Levels away = listen(12);
  EXPECT_LT(away.loudest(), close.loudest() / 5);
  EXPECT_GT(away.loudest(), kSilent);
}

TEST_F(Listening, APitchOfTwoIsShorter) {
  camera();
  auto& s = source("flat", {}, 0);
  s.playOneShot(engine::AudioClip{"long"});
  const double normal = soundingFor(90);
  s.pitch = 2;
  s.playOneShot(engine::AudioClip{"long"});
  const double fast = soundingFor(90);
  EXPECT_NEAR(normal, 1.0, 0.05);
  EXPECT_NEAR(fast, 0.5, 0.05);
}

TEST_F(Listening, APausedListenerIsSilentButForSoundsThatIgnoreThePause) {
  camera();
  auto& loop = source("loop", {}, 0);
  loop.clip = engine::AudioClip{"tone"};
  loop.loop = true;
  loop.play();
  EXPECT_GT(listen(10).loudest(), kAudible);
  e.audio().listenerPaused = true;
  listen(1);  // the pause reaches the mixer at the end of the frame
  EXPECT_LT(listen(10).loudest(), kSilent);
  source("one-shot", {}, 0).playOneShot(engine::AudioClip{"tone"});
  EXPECT_LT(listen(10).loudest(), kSilent) << "a one-shot waits for the un-pause too";
  auto& ui = source("interface", {}, 0);
  ui.ignoreListenerPause = true;
  ui.playOneShot(engine::AudioClip{"tone"});
  EXPECT_GT(listen(10).loudest(), kAudible);
  listen(10);
  e.audio().listenerPaused = false;
  listen(1);
  EXPECT_GT(listen(10).loudest(), kAudible) << "the loop goes on after the pause";
}

TEST_F(Listening, TheGameVolumeAndTheDesktopsGroupVolumesScaleTheMix) {
  camera();
  auto& tune = source("tune", {}, 0);
  tune.clip = engine::AudioClip{"tone"};
  tune.loop = true;
  tune.group = engine::AudioGroup::Music;
  tune.play();
  const double full = listen(10).loudest();
  out->setVolumes({1, 1, 0.5f});
  listen(1);  // the mixer glides to a new gain over one block
  EXPECT_NEAR(listen(10).loudest(), full * 0.5, full * 0.05);
  out->setVolumes({1, 0, 1});
  listen(1);  // the mixer glides to a new gain over one block
  EXPECT_NEAR(listen(10).loudest(), full, full * 0.05) << "the effects volume leaves music alone";
  out->setVolumes({0, 1, 1});
  listen(1);  // the mixer glides to a new gain over one block
  EXPECT_LT(listen(10).loudest(), kSilent) << "master";
  out->setVolumes({});
  e.audio().volume = 0;
  listen(1);
  EXPECT_LT(listen(10).loudest(), kSilent) << "the game's global volume";
}

// The settings component reads "sound" every frame and sets the global volume from it.
TEST_F(Listening, TheSoundSwitchOffSilencesEffects) {
  camera();
  auto& settings = e.createObject("Settings").addComponent<game::setting>();
  (void)settings;
  for (int on : {1, 0}) {
    SCOPED_TRACE(on ? "sound on" : "sound off");
    e.prefs().setInt(game::setting::kKey, on);
    listen(2);
    source("shot", {0, 0, 2}).playOneShot(engine::AudioClip{"tone"});
    const Levels lv = listen(12);
    if (on)
      EXPECT_GT(lv.loudest(), kAudible);
    else
      EXPECT_LT(lv.loudest(), kSilent);
    listen(10);
  }
}

TEST_F(Listening, DisablingASourceEndsItsClipAndItsOneShots) {
  camera();
  auto& s = source("loop", {}, 0);
  s.clip = engine::AudioClip{"long"};
  s.loop = true;
  s.play();
  s.playOneShot(engine::AudioClip{"long"});
  EXPECT_EQ(out->activeVoices(), 2u);
  EXPECT_GT(listen(5).loudest(), kAudible);
  s.object().setActive(false);
  EXPECT_EQ(out->activeVoices(), 0u);
  EXPECT_LT(listen(5).loudest(), kSilent);
}

TEST_F(Listening, AMissingClipIsToldOnceByNameAndPlaysNothing) {
  camera();
  auto& s = source("s", {});
  for (int i = 0; i < 3; ++i) s.playOneShot(engine::AudioClip{"weapons/nothing"});
  EXPECT_LT(listen(5).loudest(), kSilent);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("weapons/nothing"), std::string::npos) << problems[0];
}

TEST_F(Listening, MoreOneShotsThanVoicesReplaceTheOldest) {
  camera();
  auto& s = source("s", {}, 0);
  for (int i = 0; i < 200; ++i) s.playOneShot(engine::AudioClip{"long"});
  EXPECT_LE(out->activeVoices(), 96u);
  EXPECT_GT(listen(2).loudest(), kAudible);
}

// The game's own scenes with the committed sounds: the menu music plays on the start screen,
// stops when level 1 starts and plays on into level 10.
class GameScenes : public Listening {
 protected:
  GameScenes() : Listening(std::string(CAMPAIGN_CONTENT_DIR) + "/resources", settingsFor()) {
    engine::installSceneList(e, CAMPAIGN_CONTENT_DIR);
  }
  static engine::EngineSettings settingsFor() {
    engine::EngineSettings s;
    s.contentRoot = CAMPAIGN_CONTENT_DIR;
    return s;
  }
};

TEST_F(GameScenes, TheMenuMusicIsNotSilentAndEndsOnlyWithLevelsOneToNine) {
  const std::string menu = "music/menu";
  auto menuPlays = [&] {
    const auto clips = out->soundingClips();
    return std::find(clips.begin(), clips.end(), menu) != clips.end();
  };
  ASSERT_TRUE(e.loadSceneNow("start"));
  EXPECT_GT(listen(60).loudest(), kAudible) << "start screen";
  EXPECT_TRUE(menuPlays());
  e.loadScene("level10");
  listen(3);
  EXPECT_EQ(e.activeSceneName(), "level10");
  EXPECT_TRUE(menuPlays()) << "level 10 keeps the menu music";
  e.loadScene("start");
  listen(3);
  e.loadScene("level1");
  listen(3);
  EXPECT_EQ(e.activeSceneName(), "level1");
  EXPECT_FALSE(menuPlays()) << "level 1 ends the menu music";
  EXPECT_EQ(problems, std::vector<std::string>{});
}

}  // namespace
}  // namespace desktop
