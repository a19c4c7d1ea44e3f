// What a player hears, mixed by the loopback device into memory: levels per channel over the
// frames of a run, with the engine driving the output as on the desktop.
#include "openal_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "clip_file.h"
#include "fake_player.h"
#include "flow/setting.h"
#include "level/level_brief.h"
#include "loudness.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/npc_sounds.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/engine/widgets/camera.h"
#include "platform/engine/widgets/reverb_zone.h"

namespace desktop {
namespace {

// The mixing rate times the step length gives a whole number: 48000 / 60 = 800 frames a step. Game
// time and mixed time therefore stay together, and tests can count seconds in steps.
constexpr int kRate = 48000;
constexpr int kFramesPerStep = kRate / 60;
constexpr float kStep = 1.0f / 60;

struct Levels {
  double left = 0, right = 0;  // RMS, full scale 1
  // For the checks where the side does not matter: a sound in one channel alone still counts as
  // heard.
  double loudest() const { return std::max(left, right); }
};

// A temporary resources folder with test clips: "tone" (0.25 s) and "long" (1 s), a steady
// 440 Hz sine at half scale, and "bright" (1 s) at 6 kHz.
class ClipFolder {
 public:
  ClipFolder() {
    dir_ = std::filesystem::temp_directory_path() / ("audio-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    write("tone", 0.25);
    write("long", 1.0);
    write("bright", 1.0, 6000);
  }
  ~ClipFolder() { std::filesystem::remove_all(dir_); }
  const std::filesystem::path& path() const { return dir_; }

 private:
  void write(const char* name, double seconds, double hz = 440) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * 22050));
    for (std::size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<std::int16_t>(16000 *
                                       std::sin(2 * M_PI * hz * static_cast<double>(i) / 22050));
    std::string error;
    ASSERT_TRUE(writeWav(dir_ / (std::string(name) + ".wav"), 22050, 1, s, error)) << error;
  }
  std::filesystem::path dir_;
};

class Listening : public testing::Test {
 protected:
  // With no resources path given, the output reads the temporary test clips; a derived fixture
  // passes its own folder and engine settings.
  explicit Listening(std::string resources = {}, engine::EngineSettings settings = {})
      : e(settings) {
    OpenAlOptions o;
    o.resources = resources.empty() ? clips.path() : std::filesystem::path(resources);
    o.loopback = true;
    o.loopbackRate = kRate;
    // Problems are collected rather than printed, so tests can count them and look at their text.
    o.onProblem = [this](const std::string& p) { problems.push_back(p); };
    out = std::make_shared<OpenAlOutput>(o);
    e.audio().setOutput(out);
  }
  // The engine lets go of the output before any member is destroyed.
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
    // Interleaved stereo: 1600 samples for 800 frames, left at even indices and right at odd ones.
    std::vector<std::int16_t> buf(static_cast<std::size_t>(kFramesPerStep) * 2);
    double l = 0, r = 0;
    for (int f = 0; f < frames; ++f) {
      // The step comes before the mixing, so what the game changed in a frame is part of that
      // frame's sound.
      e.step(kStep);
      out->render(buf.data(), kFramesPerStep);
      for (int i = 0; i < kFramesPerStep; ++i) {
        // Dividing by 32768 brings samples to full scale 1. The test sine peaks at 16000 / 32768,
        // about 0.49, which is an RMS near 0.35 before any gain.
        l += std::pow(buf[static_cast<std::size_t>(2 * i)] / 32768.0, 2);
        r += std::pow(buf[static_cast<std::size_t>(2 * i + 1)] / 32768.0, 2);
      }
      // Appends to what the caller already holds; it does not clear it.
      if (keep) keep->insert(keep->end(), buf.begin(), buf.end());
    }
    // The mean covers the whole run, so silence inside it lowers the level. Tests listen for 12
    // frames (0.2 s) to stay within the 0.25 s tone.
    const double n = static_cast<double>(frames) * kFramesPerStep;
    return {std::sqrt(l / n), std::sqrt(r / n)};
  }

  // Music: a loop of a steady tone.
  engine::AudioSource& musicLoop(const char* clip = "long") {
    auto& m = source("music", {}, 0);
    m.clip = engine::AudioClip{clip};
    m.loop = true;
    m.group = engine::AudioGroup::Music;
    m.play();
    return m;
  }

  // Seconds from the start until the mix falls silent for good.
  double soundingFor(int frames) {
    std::vector<std::int16_t> all;
    listen(frames, &all);
    // Looks for the last loud sample, not the first quiet one, because a sine passes through zero
    // all the time. The limit of 30 is about -61 dBFS. A run with nothing above it gives 0.
    std::size_t last = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (std::abs(all[i]) > 30) last = i;
    // Two samples make one frame, hence the halving: sample 96000 is frame 48000, which is 1 s.
    return static_cast<double>(last / 2) / kRate;
  }

  // Declared first: the folder exists before the constructor body takes its path, and is removed
  // only after the output and the engine are gone.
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
  // One side must be more than twice as loud as the other to count as louder. For "ahead" both
  // comparisons must be false, so the channels may differ a little but not by a factor of two.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    engine::AudioSource& s = source(c.where, c.at);
    s.playOneShot(engine::AudioClip{"tone"});
    const Levels lv = listen(12);
    EXPECT_GT(lv.loudest(), kAudible);
    EXPECT_EQ(lv.left > 2 * lv.right, c.leftLouder) << lv.left << " vs " << lv.right;
    EXPECT_EQ(lv.right > 2 * lv.left, c.rightLouder) << lv.left << " vs " << lv.right;
    // 12 + 10 frames are 0.37 s, longer than the 0.25 s tone, so no case hears the one before it.
    listen(10);  // the shot dies away
    e.destroy(&s.object());
  }
}

// The options' headphone choice is taken at once: the device is asked again, and a sound to one
// side is then filtered for the ears rather than panned.
TEST_F(Listening, HeadRelatedFilteringIsSwitchedWhileRunning) {
  EXPECT_FALSE(out->hrtfEnabled());  // a loopback mix starts without it
  if (!out->setHrtf(HrtfMode::On)) GTEST_SKIP() << "this OpenAL has no head-related data";
  EXPECT_TRUE(out->hrtfEnabled());
  camera();
  engine::AudioSource& s = source("right", {3, 0, 0});
  s.playOneShot(engine::AudioClip{"tone"});
  const Levels lv = listen(12);
  EXPECT_GT(lv.right, lv.left);
  EXPECT_GT(lv.left, kSilent);
  EXPECT_FALSE(out->setHrtf(HrtfMode::Off));
  EXPECT_FALSE(out->hrtfEnabled());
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
  // Lets the near tone run out, so the second measurement holds the far source alone.
  listen(10);
  auto& far = source("far", {0, 0, 20});
  far.minDistance = 1;
  far.playOneShot(engine::AudioClip{"tone"});
  const Levels away = listen(12);
  EXPECT_LT(away.loudest(), close.loudest() / 5);
  // The lower bound matters as well: a falloff that cut the sound off entirely would pass the
  // check above.
  EXPECT_GT(away.loudest(), kSilent);
}

TEST_F(Listening, APitchOfTwoIsShorter) {
  camera();
  auto& s = source("flat", {}, 0);
  s.playOneShot(engine::AudioClip{"long"});
  // 90 frames are 1.5 s, enough for the 1 s clip to end before the pitch changes. The second shot
  // then has to last half as long.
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
  // Together with the 10 frames before, this outlasts the interface tone, so it adds nothing to
  // the level after the un-pause.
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
  // The order is master, effects, music. Each set below lowers one of them while the looping tune,
  // in the music group, goes on.
  out->setVolumes({1, 1, 0.5f});
  listen(1);  // the mixer glides to a new gain over one block
  EXPECT_NEAR(listen(10).loudest(), full * 0.5, full * 0.05);
  out->setVolumes({1, 0, 1});
  listen(1);  // the mixer glides to a new gain over one block
  EXPECT_NEAR(listen(10).loudest(), full, full * 0.05) << "the effects volume leaves music alone";
  out->setVolumes({0, 1, 1});
  listen(1);  // the mixer glides to a new gain over one block
  EXPECT_LT(listen(10).loudest(), kSilent) << "master";
  // Default volumes replace the muted set before the game's own volume is tried.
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
    // Gives the component frames in which to read the new value before the shot is fired.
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
  // No frame has been stepped yet: a play call takes up its voice at once. The clip and the
  // one-shot count separately, and disabling the object below frees both, again without a step.
  EXPECT_EQ(out->activeVoices(), 2u);
  EXPECT_GT(listen(5).loudest(), kAudible);
  s.object().setActive(false);
  EXPECT_EQ(out->activeVoices(), 0u);
  EXPECT_LT(listen(5).loudest(), kSilent);
}

TEST_F(Listening, AMissingClipIsToldOnceByNameAndPlaysNothing) {
  camera();
  auto& s = source("s", {});
  // Each of the three plays fails to find the clip, but only the first may report it.
  for (int i = 0; i < 3; ++i) s.playOneShot(engine::AudioClip{"weapons/nothing"});
  EXPECT_LT(listen(5).loudest(), kSilent);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("weapons/nothing"), std::string::npos) << problems[0];
}

TEST_F(Listening, MoreOneShotsThanVoicesReplaceTheOldest) {
  camera();
  auto& s = source("s", {}, 0);
  // All 200 start before any mixing, far above the limit of 96 checked below, so later shots have
  // to take voices from earlier ones and still be heard.
  for (int i = 0; i < 200; ++i) s.playOneShot(engine::AudioClip{"long"});
  EXPECT_LE(out->activeVoices(), 96u);
  EXPECT_GT(listen(2).loudest(), kAudible);
}

TEST_F(Listening, LoudSoundsDuckTheMusicForAWhile) {
  camera();
  musicLoop();
  const double before = listen(30).loudest();
  auto& fx = source("fx", {}, 0);
  fx.playOneShot(engine::AudioClip{"tone"}, 0.05f);  // -35 dBFS: a step, a door far off
  listen(20);
  EXPECT_NEAR(out->musicDuck(), 1, 1e-6) << "a quiet sound leaves it";
  fx.playOneShot(engine::AudioClip{"tone"});  // -9 dBFS: a shot
  listen(20);                                 // the shot is over
  const double ducked = listen(6).loudest();
  EXPECT_LT(20 * std::log10(ducked / before), -3);
  listen(150);
  EXPECT_NEAR(listen(6).loudest(), before, before * 0.06) << "back after the burst";
}

TEST_F(Listening, MusicIsMuffledWhileTheGameIsFrozen) {
  camera();
  musicLoop("bright");
  const double playing = listen(20).loudest();
  e.setTimeScale(0);
  listen(2);
  const double frozen = listen(20).loudest();
  EXPECT_LT(20 * std::log10(frozen / playing), -8) << "its highs are gone";
  EXPECT_GT(frozen, kAudible / 10) << "muffled, not stopped";
  e.setTimeScale(1);
  listen(2);
  EXPECT_NEAR(listen(20).loudest(), playing, playing * 0.05);
}

// A shot's tail after its clip has ended: nothing where no zone is, the most in a hall, and the
// zone the listener stands in decides.
TEST_F(Listening, ThePlaceRingsAfterASound) {
  camera();
  auto tailAfterShot = [&] {
    auto& s = source("shot", {0, 0, 3});
    s.playOneShot(engine::AudioClip{"tone"});
    listen(16);  // the 0.25 s clip and a little more
    const double tail = listen(20).loudest();
    listen(150);  // the ring dies away
    e.destroy(&s.object());
    return tail;
  };
  const double dry = tailAfterShot();
  engine::Object& place = e.createObject("Place");
  place.setActive(false);
  auto& zone = place.addComponent<engine::ReverbZone>();
  zone.preset = "hall";
  place.setActive(true);
  const double hall = tailAfterShot();
  zone.preset = "room";
  const double room = tailAfterShot();
  EXPECT_LT(dry, kSilent);
  EXPECT_GT(hall, kAudible / 10);
  EXPECT_GT(hall, 2 * room);
  EXPECT_EQ(out->reverb(), engine::Reverb::Room);
  auto& small = e.createObject("Booth").addComponent<engine::ReverbZone>();
  small.preset = "hall";
  small.radius = 2;
  small.transform().setLocalPosition({0, 0, 50});
  listen(1);
  EXPECT_EQ(out->reverb(), engine::Reverb::Room) << "the booth is 50 m off";
  small.transform().setLocalPosition({0, 0, 1});
  listen(1);
  EXPECT_EQ(out->reverb(), engine::Reverb::Hall) << "the smallest zone holding the listener";
}

// The game's own scenes with the committed sounds: the menu music plays on the start screen,
// stops when level 1 starts and plays on into level 10.
class GameScenes : public Listening {
 protected:
  GameScenes() : Listening(std::string(CAMPAIGN_CONTENT_DIR) + "/resources", settingsFor()) {
    // The scene list goes in here so that the test can load scenes by name.
    engine::installSceneList(e, CAMPAIGN_CONTENT_DIR);
  }
  // Static because it is called for an argument of the base constructor, before the object exists.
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

// The mix as a player meets it: loudness of the menu and of levels, a shot over the music, levels
// that sound like themselves, an enemy heard from its side, loops without a seam, and what a
// shot into a barrel sounds like.
class Mix : public GameScenes {
 protected:
  // Steps `seconds` of the running scene; its loudness, and its samples in `keep`.
  LoudnessMeter hear(double seconds, std::vector<std::int16_t>* keep = nullptr) {
    std::vector<std::int16_t> all;
    listen(static_cast<int>(seconds * 60), &all);
    LoudnessMeter m(kRate);
    m.add(all.data(), static_cast<int>(all.size() / 2));
    if (keep) *keep = std::move(all);
    return m;
  }
  // Opens a level and reads its briefing away, as a player does: the mix of the level at play.
  bool play(const char* scene) {
    if (!e.loadSceneNow(scene)) return false;
    listen(2);
    if (auto* brief = e.findComponent<game::LevelBrief>(); brief && brief->showing) brief->Close();
    listen(1);
    return true;
  }
  bool loadProbe(std::string json) {
    e.addScene("probe", [json](engine::Engine& en) {
      engine::buildSceneFromText(en, json, "probe.json", CAMPAIGN_CONTENT_DIR);
    });
    return e.loadSceneNow("probe");
  }
  static double rms(const std::vector<std::int16_t>& s, int channel) {
    double sum = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < s.size(); i += 2)
      sum += std::pow(s[i] / 32768.0, 2);
    return std::sqrt(sum / static_cast<double>(s.size() / 2));
  }
};

TEST_F(Mix, TheMenuAndTheLevelsPlayAtOneLoudness) {
  std::vector<double> heard;
  for (const char* scene : {"start", "level1", "level6", "level8"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(play(scene));
    std::vector<std::int16_t> s;
    const double lufs = hear(20, &s).integrated();
    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LT(peak, 32000) << "no clipping";
    std::printf("%s: %.1f LUFS integrated\n", scene, lufs);
    EXPECT_GE(lufs, -20);
    EXPECT_LE(lufs, -16);
    heard.push_back(lufs);
  }
  const auto [quietest, loudest] = std::minmax_element(heard.begin(), heard.end());
  EXPECT_LE(*loudest - *quietest, 3) << "entering a level keeps the loudness";
  EXPECT_EQ(problems, std::vector<std::string>{});
}

// Under the briefing the level is frozen and its music muffled, but not so much quieter that
// entering a level sounds like a drop.
TEST_F(Mix, TheBriefingMuffsTheMusicWithoutADrop) {
  ASSERT_TRUE(e.loadSceneNow("level1"));
  auto* brief = e.findComponent<game::LevelBrief>();
  ASSERT_NE(brief, nullptr);
  listen(2);
  ASSERT_TRUE(brief->showing);
  const double briefing = hear(10).integrated();
  brief->Close();
  listen(1);
  const double playing = hear(10).integrated();
  std::printf("level 1 under the briefing %.1f LUFS, at play %.1f\n", briefing, playing);
  EXPECT_LT(briefing, playing - 1) << "muffled";
  EXPECT_GT(briefing, playing - 4) << "not a drop";
}

TEST_F(Mix, AShotStandsOutOfTheLevelsMusic) {
  ASSERT_TRUE(play("level1"));
  const std::vector<double> before = hear(6).momentary();
  kit::WeaponBehavior* pistol = e.findComponent<kit::WeaponBehavior>();
  ASSERT_NE(pistol, nullptr);
  auto* source = pistol->getComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  source->playOneShot(pistol->fireSound);  // as a shot does
  std::vector<std::int16_t> samples;
  const double shot = hear(1, &samples).momentaryMax();
  int peak = 0;
  for (std::int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_LT(peak, 32000) << "the shot over the music does not clip";
  // The music's momentary loudness over its last three seconds, middle value.
  std::vector<double> music(before.end() - 30, before.end());
  std::nth_element(music.begin(), music.begin() + 15, music.end());
  const double rise = shot - music[15];
  std::printf("shot %.1f LUFS momentary, music %.1f: %.1f LU over\n", shot, music[15], rise);
  EXPECT_GE(rise, 6);
  EXPECT_LE(rise, 10);
}

TEST_F(Mix, EveryWeaponIsLouderThanTheWorldsSmallSounds) {
  camera();
  auto& at = source("here", {}, 0);
  auto loudness = [&](const char* clip) {
    at.playOneShot(engine::AudioClip{clip});
    const double m = hear(2).momentaryMax();
    std::printf("%-24s %6.1f LUFS momentary\n", clip, m);
    return m;
  };
  double quietestWeapon = 0, loudestWorld = -100;
  for (const char* clip : {"weapons/pistol_fire", "weapons/rifle_fire", "weapons/shotgun_fire",
                           "weapons/sniper_fire", "weapons/knife_swing", "npc/fire"})
    quietestWeapon = std::min(quietestWeapon, loudness(clip));
  for (const char* clip :
       {"world/door_open", "world/door_close", "world/gate_open", "world/box_open",
        "pickups/health", "pickups/ammo", "pickups/weapon", "pickups/food", "pickups/drink"})
    loudestWorld = std::max(loudestWorld, loudness(clip));
  EXPECT_GT(quietestWeapon, loudestWorld + 1);
  EXPECT_EQ(problems, std::vector<std::string>{});
}

TEST_F(Mix, FifteenSecondsOfDifferentLevelsSoundDifferent) {
  std::vector<std::vector<std::int16_t>> takes;
  for (const char* scene : {"level1", "level6", "level8"}) {
    ASSERT_TRUE(play(scene));
    hear(15, &takes.emplace_back());
  }
  for (std::size_t a = 0; a < takes.size(); ++a)
    for (std::size_t b = a + 1; b < takes.size(); ++b) {
      SCOPED_TRACE(testing::Message() << "levels " << a << " and " << b);
      const std::size_t n = std::min(takes[a].size(), takes[b].size());
      std::vector<std::int16_t> diff(n);
      for (std::size_t i = 0; i < n; ++i)
        diff[i] = static_cast<std::int16_t>((takes[a][i] - takes[b][i]) / 2);
      // Unrelated audio differs by about its own level; a shared loop would cancel out.
      EXPECT_GT(2 * rms(diff, 0), 0.5 * std::max(rms(takes[a], 0), rms(takes[b], 0)));
    }
}

TEST_F(Mix, AnEnemysShotToTheRightIsLouderOnTheRightAndHeardOnTheLeft) {
  ASSERT_TRUE(loadProbe(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"instance": "Enemy", "transform": {"position": [10, 0, 0]}}
  ]})"));
  hear(0.2);
  auto* voice = e.findComponent<kit::NPCSounds>();
  ASSERT_NE(voice, nullptr);
  voice->Shot();
  std::vector<std::int16_t> s;
  hear(0.6, &s);
  const double left = 20 * std::log10(rms(s, 0)), right = 20 * std::log10(rms(s, 1));
  std::printf("enemy shot at 10 m to the right: left %.1f dB, right %.1f dB\n", left, right);
  EXPECT_GT(right, -40) << "heard";
  EXPECT_GE(right - left, 6) << "from the right";
  EXPECT_LE(right - left, 15) << "and in the left ear too";
}

// A looped clip's last sample leads into its first as any two neighbours inside it do.
TEST_F(Mix, LoopsWrapWithoutAStep) {
  for (const char* clip : {"world/car_engine", "music/menu", "music/calm", "music/tense",
                           "music/night", "music/boss", "ambience/level1", "ambience/level4",
                           "ambience/level6", "ambience/level7", "ambience/level8"}) {
    SCOPED_TRACE(clip);
    const auto file = findClipFile(std::string(CAMPAIGN_CONTENT_DIR) + "/resources", clip);
    ASSERT_TRUE(file);
    std::string error;
    const auto d = decodeClip(*file, error);
    ASSERT_TRUE(d) << error;
    const auto& x = d->samples;
    ASSERT_GT(x.size(), 2u);
    int inside = 0;
    for (std::size_t i = 1; i < x.size(); ++i) inside = std::max(inside, std::abs(x[i] - x[i - 1]));
    EXPECT_LE(std::abs(x.front() - x.back()), inside);
    if (std::string_view(clip).starts_with("music/")) {
      EXPECT_GE(static_cast<double>(x.size()) / d->sampleRate, 60) << "a minute at least";
    }
  }
}

TEST_F(Mix, ABarrelStruckRingsAsMetal) {
  ASSERT_TRUE(loadProbe(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}],
     "children": [{"name": "Pistol", "components": [{"type": "WeaponBehavior"}]}]},
    {"instance": "Barrel", "transform": {"position": [0, 0, 5]}}
  ]})"));
  engine::Object& player = e.createObject("Player");
  player.addComponent<kit_test::FakePlayer>();
  auto& input = player.addComponent<kit::InputControl>();
  hear(0.1);
  input.fire = true;
  listen(1);
  input.fire = false;
  const auto clips = out->soundingClips();
  EXPECT_NE(std::find(clips.begin(), clips.end(), "impacts/metal"), clips.end());
  EXPECT_EQ(std::find(clips.begin(), clips.end(), "impacts/flesh"), clips.end());
  EXPECT_GT(hear(0.5).momentaryMax(), -40) << "and it is heard";
  EXPECT_EQ(problems, std::vector<std::string>{});
}

}  // namespace
}  // namespace desktop
