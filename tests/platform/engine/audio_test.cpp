// The engine's audio state and sources as the output sees them: what reaches it when, and what
// the recording output writes to the trace.
#include "platform/engine/audio.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/engine/widgets/camera.h"

namespace {

using engine::AudioMix;
using engine::SourceId;
using engine::Voice;

// Runs audio sources against an output that logs its calls, then checks which calls arrive, in
// what order and with what values. The fixture installs the log before a test makes its sources,
// so ids and calls are seen from the first one. Plays and stops reach the output at once, while
// positions, volumes and the mix go out when the engine steps. The last test installs no log and
// reads the engine's trace instead.
constexpr float kFrame = 1.0f / 60;

// Writes down every call, as "play 1 clip", "update 1", "mix 0.5 paused".
class CallLog : public engine::AudioOutput {
 public:
  // Events only; the per-frame updates are kept apart, so a step does not disturb the exact lists
  // the tests compare.
  std::vector<std::string> calls;
  std::vector<Voice> updates;
  AudioMix lastMix;

  void playOneShot(SourceId owner, std::string_view, const Voice& v) override {
    calls.push_back("one_shot " + std::to_string(owner) + " " + v.clip);
  }
  void play(SourceId id, std::string_view, const Voice& v) override {
    calls.push_back("play " + std::to_string(id) + " " + v.clip);
  }
  void stop(SourceId id) override { calls.push_back("stop " + std::to_string(id)); }
  void release(SourceId id) override { calls.push_back("release " + std::to_string(id)); }
  void update(SourceId, const Voice& v) override { updates.push_back(v); }
  void endFrame(const AudioMix& m) override { lastMix = m; }
};

class AudioStateTest : public testing::Test {
 protected:
  void SetUp() override { e.audio().setOutput(log); }
  engine::AudioSource& source(const char* name) {
    return e.createObject(name).addComponent<engine::AudioSource>();
  }
  engine::Engine e;
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
};

TEST_F(AudioStateTest, ASourcePlaysWhileEnabledAndIsReleasedWhenItGoes) {
  auto& s = source("Gun");
  s.clip = engine::AudioClip{"loop"};
  s.play();
  s.playOneShot(engine::AudioClip{"bang"}, 0.5f);
  s.playOneShot(engine::AudioClip{});  // nothing to play
  s.object().setActive(false);
  s.play();  // a disabled source plays nothing
  // Switching off released id 1 and switching on takes a new id, so the destroy below releases 2.
  // The play asked for while off is not made up for here.
  s.object().setActive(true);
  e.destroy(&s.object());
  e.step(kFrame);
  EXPECT_EQ(log->calls,
            (std::vector<std::string>{"play 1 loop", "one_shot 1 bang", "release 1", "release 2"}));
}

TEST_F(AudioStateTest, PlayOnAwakeStartsWhenEnabledAndStopIsSentOnlyWhilePlaying) {
  auto& s = source("Music");
  s.stop();
  s.clip = engine::AudioClip{"menu"};
  s.playOnAwake = true;
  // The source was already enabled when playOnAwake was set, so it takes a fresh enable to act on
  // the flag.
  s.object().setActive(false);
  s.object().setActive(true);
  EXPECT_TRUE(s.isPlaying());
  s.stop();
  s.stop();
  EXPECT_EQ(log->calls, (std::vector<std::string>{"release 1", "play 2 menu", "stop 2"}));
}

TEST_F(AudioStateTest, EachFrameSendsTheSourcesWhereTheyAreThenTheMix) {
  engine::Object& cam = e.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>();
  cam.transform().setLocalPosition({1, 2, 3});
  auto& s = source("Car");
  s.volume = 0.5f;
  s.transform().setLocalPosition({5, 0, 0});
  e.step(kFrame);
  // The source was never played, yet its state is sent each frame.
  ASSERT_EQ(log->updates.size(), 1u);
  EXPECT_EQ(log->updates[0].position.x, 5);
  EXPECT_EQ(log->updates[0].volume, 0.5f);
  EXPECT_EQ(log->lastMix.listener.position.z, 3);
  s.transform().setLocalPosition({6, 0, 0});
  e.audio().volume = 7;  // held to [0, 1]
  e.audio().listenerPaused = true;
  e.step(kFrame);
  EXPECT_EQ(log->updates.back().position.x, 6);
  EXPECT_EQ(log->lastMix.volume, 1);
  EXPECT_TRUE(log->lastMix.paused);
  // NaN fails every ordered comparison, so a plain clamp may let it through; the mix must come out
  // silent.
  e.audio().volume = std::numeric_limits<float>::quiet_NaN();
  e.step(kFrame);
  EXPECT_EQ(log->lastMix.volume, 0);
}

TEST_F(AudioStateTest, PointAndInterfaceSoundsHaveNoSource) {
  // Owner 0 marks a sound without a source; ids of sources start at 1 here. The empty clip name
  // sends nothing.
  e.audio().playClipAtPoint("boom", {1, 0, 0}, 0.8f, "Barrel");
  e.audio().playInterface("click");
  e.audio().playInterface("");
  EXPECT_EQ(log->calls, (std::vector<std::string>{"one_shot 0 boom", "one_shot 0 click"}));
}

TEST_F(AudioStateTest, ANewOutputPicksUpWhatIsPlaying) {
  auto& s = source("Music");
  s.clip = engine::AudioClip{"menu"};
  s.play();
  auto next = std::make_shared<CallLog>();
  e.audio().setOutput(next);
  EXPECT_EQ(next->calls, (std::vector<std::string>{"play 1 menu"}));
}

TEST(RecordingAudioTest, TheTraceShowsPlaysStopsAndChangesOfTheMix) {
  engine::Engine e;
  auto& s = e.createObject("Music").addComponent<engine::AudioSource>();
  s.clip = engine::AudioClip{"menu"};
  s.play();
  s.playOneShot(engine::AudioClip{"click"});
  e.step(kFrame);
  // The step before ran at the starting volume and left no record; only a change is written.
  e.audio().volume = 0;
  e.step(kFrame);
  e.step(kFrame);  // no change, no record
  e.audio().listenerPaused = true;
  e.step(kFrame);
  // The source is still playing, so its going is recorded as a stop.
  e.destroy(&s.object());
  e.step(kFrame);
  std::vector<std::string> kinds;
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  for (const auto& r : e.trace().records())
    if (r.kind.rfind("audio.", 0) == 0) kinds.push_back(r.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"audio.play", "audio.one_shot", "audio.volume",
                                             "audio.pause", "audio.stop"}));
}

}  // namespace
