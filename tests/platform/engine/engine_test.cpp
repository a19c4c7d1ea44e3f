// Lifecycle, frame order, time, routines, timed calls, messages and scenes on tiny scenes.
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "platform/engine/scheduler.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/button.h"

using namespace engine;

namespace {

// Checks the engine by letting small components write what happens to them into a log and
// comparing it with the exact order expected. The fixture points this shared pointer at its own
// log, a test builds objects or loads a scene, and each step then runs one frame whose hooks,
// routines, timed calls and messages add entries. Time passes only through the step argument, so
// frame numbers and durations can be worked out by hand. Tests clear the log after the setup when
// only later entries matter.
std::vector<std::string>* gLog = nullptr;

// Writes every hook it receives, with its object's name, to the shared log.
class Recorder : public Component {
 public:
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixed"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void Ping() { note("Ping"); }
  void PingInt(int v) { note("PingInt " + std::to_string(v)); }
  // "againN" answers itself at once with "againN-1", as a listener asking the host again and a
  // host that reports at once would.
  void PingText(const std::string& s) {
    note("PingText " + s);
    // The last character is the count: "again3" posts "again2", and "again0" posts nothing, which
    // ends the chain. The size check keeps the index in range and the count to one digit.
    if (s.starts_with("again") && s.size() == 6 && s[5] > '0')
      engine().postMessage(object().name(), "PingText", "again" + std::string(1, s[5] - 1));
  }

 private:
  void note(const std::string& what) {
    // The pointer is null outside a running test, so hooks that run while the engine is torn down
    // are dropped.
    if (gLog) gLog->push_back(object().name() + "." + what);
  }
};

// Only has a per-frame step: must not appear in the fixed or late lists.
class UpdateOnly : public Component {
 public:
  int updates = 0;
  void update() override { ++updates; }
};

// Registration happens during static initialisation, before a test runs, so timed calls, messages
// and button bindings can reach these methods by name. The comma operator turns the call into a
// value that can initialise a constant.
[[maybe_unused]] const bool regRecorder =
    (engine::TypeRegistry::instance().add<Recorder>("TestRecorder",
                                                    [](auto& t) {
                                                      t.op("Ping", &Recorder::Ping);
                                                      t.op("PingInt", &Recorder::PingInt);
                                                      t.op("PingText", &Recorder::PingText);
                                                    }),
     true);

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  // Runs before the fixture's members are destroyed, so nothing writes to the log through the
  // pointer from then on.
  void TearDown() override { gLog = nullptr; }

  // The entries of the log that match `suffix`, e.g. ".start".
  std::vector<std::string> only(const std::string& suffix) const {
    // Matching the end of the entry keeps names apart: ".Ping" finds "A.Ping" but not "A.PingInt
    // 7". A whole entry such as "Keep.destroy" works as a suffix too.
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.size() >= suffix.size() &&
          l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(l);
    return out;
  }
  void stepFrames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) e.step(dt);
  }

  // Declared before the engine, so it is destroyed after it.
  std::vector<std::string> log;
  Engine e;
};

TEST_F(EngineTest, SceneWakesEverythingBeforeAnyStart) {
  e.addScene("s", [](Engine& en) {
    en.createObject("A").addComponent<Recorder>();
    Object& b = en.createObject("B");
    b.addComponent<Recorder>();
    en.createObject("C", &b).addComponent<Recorder>();
  });
  ASSERT_TRUE(e.loadSceneNow("s"));
  // Each object is enabled right after its own awake, parents before children, and no start has
  // run yet.
  EXPECT_EQ(log, (std::vector<std::string>{"A.awake", "A.enable", "B.awake", "B.enable", "C.awake",
                                           "C.enable"}));
  log.clear();
  // A fixed step as long as the frame gives exactly one fixed step in the frame, so the whole
  // order can be compared.
  e.setFixedDeltaTime(1.0f / 60);
  e.step(1.0f / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"A.start", "B.start", "C.start", "A.fixed", "B.fixed",
                                           "C.fixed", "A.update", "B.update", "C.update", "A.late",
                                           "B.late", "C.late"}));
  log.clear();
  e.step(1.0f / 60);
  EXPECT_TRUE(only(".start").empty()) << "start runs once";
}

TEST_F(EngineTest, ComponentAddedMidFrameStartsBeforeItsFirstStepNextFrame) {
  Object& o = e.createObject("A");
  o.addComponent<Recorder>();
  // On an active object awake and enable run inside addComponent; start is left to the next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"A.awake", "A.enable"}));
  log.clear();
  e.step(0.01f);  // below the fixed step: no fixed step this frame
  EXPECT_EQ(log, (std::vector<std::string>{"A.start", "A.update", "A.late"}));
}

TEST_F(EngineTest, DisabledComponentWakesButNeverStartsUntilEnabled) {
  e.setFixedDeltaTime(10);  // keep fixed steps out of this one
  Object& o = e.createObject("A");
  o.setActive(false);
  auto& r = o.addComponent<Recorder>();
  r.setEnabled(false);
  EXPECT_TRUE(log.empty()) << "nothing runs on an inactive object";
  // Awake depends on the object being active, not on the component being enabled, so it runs here
  // although the component is off. Enable and start wait for setEnabled.
  o.setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"A.awake"}));
  stepFrames(3);
  EXPECT_EQ(log.size(), 1u);
  r.setEnabled(true);
  e.step(0.01f);
  EXPECT_EQ(log,
            (std::vector<std::string>{"A.awake", "A.enable", "A.start", "A.update", "A.late"}));
  log.clear();
  o.setActive(false);
  o.setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"A.disable", "A.enable"})) << "awake runs only once";
}

TEST_F(EngineTest, ChildDeactivatedWithParentAndNoHooksWhileInactive) {
  Object& p = e.createObject("P");
  Object& c = e.createObject("C", &p);
  c.addComponent<Recorder>();
  e.step(0.01f);
  log.clear();
  p.setActive(false);
  // The child's own flag stays set while its parent is off; only the combined state changes, and
  // the child gets a single disable.
  EXPECT_FALSE(c.activeInHierarchy());
  EXPECT_TRUE(c.activeSelf());
  stepFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"C.disable"}));
}

TEST_F(EngineTest, FixedStepsStopAtTimeScaleZeroWhileFramesGoOn) {
  e.createObject("A").addComponent<Recorder>();
  e.setFixedDeltaTime(0.02f);
  stepFrames(1, 0.05f);  // 0.05 s: two fixed steps
  // Fixed steps fall at 0.02 and 0.04 s; the remaining 0.01 s is too short for a third.
  EXPECT_EQ(only(".fixed").size(), 2u);
  log.clear();
  e.setTimeScale(0);
  double t = e.time().time;
  stepFrames(10, 0.05f);
  EXPECT_TRUE(only(".fixed").empty());
  EXPECT_EQ(only(".update").size(), 10u);
  EXPECT_EQ(e.time().time, t);
  EXPECT_EQ(e.time().deltaTime, 0.0f);
  EXPECT_FLOAT_EQ(e.time().unscaledDeltaTime, 0.05f);
  // Real time ignores the time scale: one frame before the pause and ten during it, 11 * 0.05 =
  // 0.55 s.
  EXPECT_NEAR(e.time().realTime, 0.55, 1e-6);
}

TEST_F(EngineTest, ComponentPaysOnlyForHooksItHas) {
  // The mask covers the three per-frame hooks. Recorder also overrides awake, enable and others,
  // yet they add no bits.
  EXPECT_EQ(hookMaskOf<UpdateOnly>(), kHookUpdate);
  EXPECT_EQ(hookMaskOf<Recorder>(), kHookUpdate | kHookFixedUpdate | kHookLateUpdate);
  auto& u = e.createObject("U").addComponent<UpdateOnly>();
  stepFrames(3);
  EXPECT_EQ(u.updates, 3);
}

// Components of one class in a row run as one stretch: one that an earlier one switches off in
// the same pass is skipped, and one switched on again runs from the next frame.
class Switcher : public Component {
 public:
  int updates = 0;
  Switcher* off = nullptr;
  void update() override {
    ++updates;
    if (off) off->setEnabled(false);
  }
};

TEST_F(EngineTest, ARunOfOneClassSkipsWhatAnEarlierHookSwitchedOff) {
  std::vector<Switcher*> s;
  for (int i = 0; i < 4; ++i) s.push_back(&e.createObject("S").addComponent<Switcher>());
  e.step(0.02f);
  s[0]->off = s[2];
  e.step(0.02f);
  // The third component was switched off by the first in this same pass, so it stays at 1. Its
  // neighbours on both sides reach 2, so the skip neither ends the run nor swallows the next one.
  EXPECT_EQ((std::vector<int>{s[0]->updates, s[1]->updates, s[2]->updates, s[3]->updates}),
            (std::vector<int>{2, 2, 1, 2}));
  s[0]->off = nullptr;
  // Switched on between frames, so it takes part in the next pass and goes from 1 to 2, one behind
  // the others.
  s[2]->setEnabled(true);
  e.step(0.02f);
  EXPECT_EQ(s[2]->updates, 2);
  EXPECT_EQ(s[3]->updates, 3);
}

// ---- routines ----

class RoutineHost : public Component {
 public:
  std::vector<std::string> steps;
  // Records the frame number on resuming, so a test can check exactly when the wait ended and not
  // only that it did.
  Routine Waits(float s) {
    steps.push_back("begin");
    co_await waitSeconds(s);
    steps.push_back("after " + std::to_string(engine().frame()));
  }
  Routine Real(float s) {
    co_await waitRealSeconds(s);
    steps.push_back("real " + std::to_string(engine().frame()));
  }
  Routine Child() {
    steps.push_back("child begin");
    co_await nextFrame();
    steps.push_back("child end");
  }
  Routine Parent() {
    // The child's first part runs at once when awaited, so "child begin" is logged before
    // startRoutine returns to the test.
    co_await Child();
    steps.push_back("parent resumed");
  }
  bool flag = false;
  Routine Until() {
    // The condition reads the member through this at each check, so a test can change the flag
    // between frames.
    co_await waitUntil([this] { return flag; });
    steps.push_back("flag seen " + std::to_string(engine().frame()));
  }
  Routine Forever() {
    for (;;) {
      steps.push_back("tick");
      co_await nextFrame();
    }
  }
};

TEST_F(EngineTest, RoutineRunsSynchronouslyToItsFirstWaitThenWaitsGameTime) {
  auto& h = e.createObject("H").addComponent<RoutineHost>();
  h.startRoutine(h.Waits(0.1f));
  EXPECT_EQ(h.steps, (std::vector<std::string>{"begin"}));
  stepFrames(5, 0.02f);  // t = 0.1 at frame 5
  // Five frames of 0.02 s make up the 0.1 s, and the routine resumes in the frame that reaches it.
  EXPECT_EQ(h.steps.back(), "after 5");
}

TEST_F(EngineTest, GameTimeWaitStandsStillAtTimeScaleZeroButRealTimeWaitRuns) {
  auto& h = e.createObject("H").addComponent<RoutineHost>();
  e.setTimeScale(0);
  h.startRoutine(h.Waits(0.1f));
  h.startRoutine(h.Real(0.05f));
  stepFrames(20, 0.02f);
  // Real time reaches 0.04 s at frame 2 and 0.06 s at frame 3, the first past the 0.05 s asked
  // for. The game-time wait has not moved in 20 frames.
  EXPECT_EQ(h.steps, (std::vector<std::string>{"begin", "real 3"}));
  e.setTimeScale(1);
  stepFrames(5, 0.02f);
  // The 20 paused frames count for nothing; the full 0.1 s passes in the five frames after them,
  // 20 + 5 = 25.
  EXPECT_EQ(h.steps.back(), "after 25");
}

TEST_F(EngineTest, ZeroWaitsLastAtLeastOneFrame) {
  auto& h = e.createObject("H").addComponent<RoutineHost>();
  h.startRoutine(h.Waits(0));
  h.startRoutine(h.Real(0));
  // Neither routine goes on inside startRoutine, even with nothing to wait for.
  EXPECT_EQ(h.steps, (std::vector<std::string>{"begin"}));
  e.step(0.02f);
  EXPECT_EQ(h.steps, (std::vector<std::string>{"begin", "after 1", "real 1"}));
}

TEST_F(EngineTest, AwaitedRoutineResumesItsParentWhenItEnds) {
  auto& h = e.createObject("H").addComponent<RoutineHost>();
  h.startRoutine(h.Parent());
  EXPECT_EQ(h.steps, (std::vector<std::string>{"child begin"}));
  e.step(0.02f);
  // The parent goes on in the same frame the child ends in, not one later.
  EXPECT_EQ(h.steps, (std::vector<std::string>{"child begin", "child end", "parent resumed"}));
}

TEST_F(EngineTest, ConditionWaitTestsOncePerFrame) {
  auto& h = e.createObject("H").addComponent<RoutineHost>();
  h.startRoutine(h.Until());
  stepFrames(3);
  h.flag = true;
  e.step(0.02f);
  // Frames 1 to 3 find the flag unset; it is set between frames, so frame 4 is the first check
  // that can pass.
  EXPECT_EQ(h.steps, (std::vector<std::string>{"flag seen 4"}));
}

TEST_F(EngineTest, DeactivationEndsRoutinesAndReactivationDoesNotResumeThem) {
  Object& p = e.createObject("P");
  auto& h = e.createObject("H", &p).addComponent<RoutineHost>();
  RoutineId id = h.startRoutine(h.Forever());
  e.step(0.02f);
  EXPECT_TRUE(h.isRoutineRunning(id));
  p.setActive(false);  // a parent's deactivation reaches the child's routines
  EXPECT_FALSE(h.isRoutineRunning(id));
  p.setActive(true);
  stepFrames(3);
  // One tick came from starting the routine and one from the first frame. A routine that survived
  // the switch would have added more in the three frames since.
  EXPECT_EQ(h.steps.size(), 2u);
  EXPECT_EQ(h.startRoutine(h.Forever()) != 0, true);
  p.setActive(false);
  // Id 0 means that no routine was started, so a started one has a nonzero id.
  EXPECT_EQ(h.startRoutine(h.Forever()), 0u) << "no routine starts on an inactive object";
}

TEST_F(EngineTest, StopOnRequestAndOnDestroy) {
  auto& h = e.createObject("H").addComponent<RoutineHost>();
  RoutineId a = h.startRoutine(h.Forever());
  RoutineId b = h.startRoutine(h.Forever());
  h.stopRoutine(a);
  EXPECT_FALSE(h.isRoutineRunning(a));
  EXPECT_TRUE(h.isRoutineRunning(b));
  e.destroy(&h.object());
  EXPECT_TRUE(h.isRoutineRunning(b)) << "destruction waits for the end of the frame";
  e.step(0.02f);
  // The count is for the whole scheduler: neither the routine stopped by hand nor the one whose
  // object was destroyed is left in it.
  EXPECT_EQ(e.scheduler().activeCount(), 0u);
}

// Routines that stop and start others in the middle of a pass: the stopped one's entry is stale
// even when a new routine takes its slot at once, and the new one first resumes a frame later.
class Relay : public Component {
 public:
  std::vector<std::string> steps;
  RoutineId victim = 0;
  // The name is taken by value because a coroutine keeps its parameters in its own frame; a
  // reference would dangle once the caller's temporary is gone, at the first wait.
  Routine Named(std::string name, float wait) {
    for (;;) {
      steps.push_back(name);
      if (wait > 0)
        co_await waitSeconds(wait);
      else
        co_await nextFrame();
    }
  }
  Routine Replacer() {
    co_await nextFrame();
    stopRoutine(victim);
    // The new routine runs to its first wait inside this call, so its name is logged before the
    // replacer itself goes on.
    startRoutine(Named("new", 0));
    for (;;) co_await nextFrame();
  }
};

TEST_F(EngineTest, RoutinesResumeInStartOrderAndAReusedSlotIsNotResumedTwice) {
  auto& r = e.createObject("R").addComponent<Relay>();
  r.startRoutine(r.Named("polled", 0));
  r.startRoutine(r.Replacer());
  r.victim = r.startRoutine(r.Named("old", 0));
  r.startRoutine(r.Named("timed", 0.01f));
  // Drops the entries written while the routines were being started, "old" among them, so that
  // only resumed steps are compared.
  r.steps.clear();
  e.step(0.02f);
  // "old" was due after the replacer but stopped first; "new" took its slot and ran to its wait.
  EXPECT_EQ(r.steps, (std::vector<std::string>{"polled", "new", "timed"}));
  r.steps.clear();
  stepFrames(2);
  // A 0.01 s wait is over by each 0.02 s frame, so the timed routine runs as often as the polled
  // ones. "new" appears once per frame, before "timed".
  EXPECT_EQ(r.steps,
            (std::vector<std::string>{"polled", "new", "timed", "polled", "new", "timed"}));
}

// ---- timed calls and messages ----

TEST_F(EngineTest, TimedCallRunsAfterItsDelayInGameTimeAndCanBeCancelled) {
  Object& o = e.createObject("A");
  auto& r = o.addComponent<Recorder>();
  r.invoke("Ping", 0.1f);
  r.invoke("PingInt", 0.05f);
  // Cancelling goes by method name, so the pending Ping is left alone.
  r.cancelInvoke("PingInt");
  e.setTimeScale(0);
  stepFrames(20, 0.02f);
  EXPECT_TRUE(only(".Ping").empty()) << "a paused game holds timed calls";
  e.setTimeScale(1);
  // Four frames give 0.08 s of game time, short of the 0.1 s delay; the fifth frame reaches it.
  stepFrames(4, 0.02f);
  EXPECT_TRUE(only(".Ping").empty());
  e.step(0.02f);
  EXPECT_EQ(only(".Ping").size(), 1u);
  EXPECT_TRUE(only(".PingInt 0").empty());
}

TEST_F(EngineTest, MessagesReachEveryReceiverAndUpwardsReachesAncestors) {
  Object& p = e.createObject("P");
  p.addComponent<Recorder>();
  Object& c = e.createObject("C", &p);
  c.addComponent<Recorder>();
  c.addComponent<Recorder>();
  log.clear();
  EXPECT_TRUE(c.sendMessage("PingInt", 7));
  // Both components of the object get the message, not just the first that can take it.
  EXPECT_EQ(log, (std::vector<std::string>{"C.PingInt 7", "C.PingInt 7"}));
  log.clear();
  EXPECT_TRUE(c.sendMessageUpwards("Ping"));
  // The object's own components come first, then those of its parent.
  EXPECT_EQ(log, (std::vector<std::string>{"C.Ping", "C.Ping", "P.Ping"}));
  EXPECT_FALSE(c.sendMessage("Missing"));
  EXPECT_TRUE(e.logLines().empty()) << "no receiver needed, nothing logged";
  // The last argument asks for a receiver. The result is false either way, but now the miss is
  // logged.
  EXPECT_FALSE(c.sendMessage("Missing", true));
  EXPECT_EQ(e.logLines().size(), 1u);
}

TEST_F(EngineTest, HostMessagesAreQueuedAndDeliveredAtTheNextFrame) {
  Object& o = e.createObject("RewardNode");
  o.addComponent<Recorder>();
  log.clear();
  e.postMessage("RewardNode", "PingText", "x");
  EXPECT_TRUE(log.empty());
  e.step(0.02f);
  // The message is the first entry of the frame, so it is delivered ahead of the object's start
  // and update.
  EXPECT_EQ(log.front(), "RewardNode.PingText x");
  e.postMessage("Nobody", "Ping");
  e.step(0.02f);
  // The name is looked up on delivery, and a miss is logged, not thrown.
  EXPECT_EQ(e.logLines().back(), "SendMessage: object Nobody not found!");
}

// A message posted while the frame's messages are delivered waits for the next frame: a reply
// loop costs a message a frame, never a frame that does not end.
TEST_F(EngineTest, AMessagePostedWhileDeliveringWaitsForTheNextFrame) {
  Object& o = e.createObject("RewardNode");
  o.addComponent<Recorder>();
  const auto pingsOfAFrame = [&] {
    log.clear();
    e.step(0.02f);
    std::vector<std::string> pings;
    for (const std::string& line : log)
      if (line.starts_with("RewardNode.PingText ")) pings.push_back(line.substr(20));
    // The prefix is 20 characters long, so what is left is the text of the message.
    return pings;
  };
  e.postMessage("RewardNode", "PingText", "again3");
  for (const char* expected : {"again3", "again2", "again1", "again0"})
    EXPECT_EQ(pingsOfAFrame(), std::vector<std::string>{expected});
  // "again0" posted no reply, so the frame after it has nothing to deliver.
  EXPECT_TRUE(pingsOfAFrame().empty());
}

// Every message posted from other threads arrives, once, on the frame after it was posted.
TEST_F(EngineTest, HostMessagesFromOtherThreadsAllArriveAtTheNextFrame) {
  Object& o = e.createObject("RewardNode");
  o.addComponent<Recorder>();
  log.clear();
  constexpr int kThreads = 4, kEach = 50;
  {
    // The threads join when this vector goes out of scope, so all 200 posts are done before the
    // log is checked and the frame is stepped.
    std::vector<std::jthread> posters;
    for (int t = 0; t < kThreads; ++t)
      posters.emplace_back([this, t] {
        for (int i = 0; i < kEach; ++i) e.postMessage("RewardNode", "PingText", std::to_string(t));
      });
  }
  EXPECT_TRUE(log.empty());
  e.step(0.02f);
  std::map<std::string, int> perThread;
  // Keeps the message entries and leaves out the hooks of the same frame, such as start and
  // update.
  for (const std::string& line : log)
    if (line.find(".Ping") != std::string::npos) ++perThread[line];
  std::map<std::string, int> expected;
  for (int t = 0; t < kThreads; ++t) expected["RewardNode.PingText " + std::to_string(t)] = kEach;
  EXPECT_EQ(perThread, expected);
}

// A scene played again in the same run starts as it did the first time: its random numbers
// from the same point, its fixed steps in the same place among its frames.
TEST_F(EngineTest, AScenePlayedAgainStartsFromTheSameClockPhaseAndNumbers) {
  e.addScene("level", [](Engine&) {});
  e.addScene("menu", [](Engine&) {});
  struct Start {
    std::vector<float> draws;
    double fixedBehind = 0;  // game time not yet covered by fixed steps
    // Compares the draws exactly, with no tolerance: the same point in the sequence must give the
    // same floats.
    bool operator==(const Start&) const = default;
  };
  const auto play = [&](int frames) {
    EXPECT_TRUE(e.loadSceneNow("level"));
    Start s;
    // Read right after the load, before a step, so it shows what the load itself left behind.
    s.fixedBehind = e.time().time - e.time().fixedTime;
    for (int i = 0; i < 3; ++i) s.draws.push_back(e.randomRange(0, 1));
    // Whatever the play does: draws more, ends part way into a fixed step.
    for (int i = 0; i < frames; ++i) {
      e.randomRange(0, 1);
      e.step(1.0f / 60);
    }
    EXPECT_TRUE(e.loadSceneNow("menu"));
    e.step(1.0f / 60);
    return s;
  };
  const Start first = play(7);
  // A different number of frames and draws than the first play, so a clock phase or random state
  // carried over would show.
  const Start second = play(13);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.fixedBehind, 0.0);
}

// ---- objects ----

TEST_F(EngineTest, FindTakesTheFirstActiveObjectInHierarchyOrder) {
  Object& a = e.createObject("A");
  Object& x1 = e.createObject("X", &a);
  x1.setTag("Player");
  Object& b = e.createObject("B");
  Object& x2 = e.createObject("X", &b);
  x2.setTag("Player");
  // Both objects named X are active; the one under A wins because A comes before B.
  EXPECT_EQ(e.find("X"), &x1);
  EXPECT_EQ(e.findWithTag("Player"), &x1);
  a.setActive(false);
  // Its parent is off, so the first X is passed over although its own flag is still set.
  EXPECT_EQ(e.find("X"), &x2);
  EXPECT_EQ(e.findByPath("A/X"), &x1) << "paths find inactive objects too";
  EXPECT_EQ(b.findChild("X"), &x2);
  EXPECT_EQ(b.childCount(), 1);
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndClearsReferences) {
  Object& o = e.createObject("A");
  o.addComponent<Recorder>();
  Ref<Object> ref = &o;
  e.destroy(&o);
  // The reference still holds after destroy is called and turns empty only once the frame has
  // ended.
  EXPECT_TRUE(ref);
  e.step(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(only(".destroy").size(), 1u);
  EXPECT_EQ(e.find("A"), nullptr);
}

TEST_F(EngineTest, TransformComposesWithParent) {
  Object& p = e.createObject("P");
  p.transform().setLocalPosition({1, 0, 0});
  p.transform().setLocalRotation(Quat::euler(0, 90, 0));
  Object& c = e.createObject("C", &p);
  c.transform().setLocalPosition({0, 0, 1});
  Vec3 w = c.transform().position();
  // A yaw of 90 degrees takes +z to +x, so the child's offset (0, 0, 1) becomes (1, 0, 0), and the
  // parent's position makes it (2, 0, 0).
  EXPECT_NEAR(w.x, 2, 1e-5);
  EXPECT_NEAR(w.z, 0, 1e-5);
  Vec3 f = c.transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  c.setParent(nullptr);
  EXPECT_NEAR(c.transform().localPosition().x, 2, 1e-5) << "detaching keeps the world pose";
  // Three different angles, so axes swapped or combined in another order on the way back would
  // show.
  Vec3 eul = Quat::euler(10, 20, 30).eulerAngles();
  EXPECT_NEAR(eul.x, 10, 1e-3);
  EXPECT_NEAR(eul.y, 20, 1e-3);
  EXPECT_NEAR(eul.z, 30, 1e-3);
}

// A mark turned onto a surface: the turn takes the first direction onto the second, opposite
// and equal ones included, and is a true rotation (lengths kept).
TEST(QuatFromTo, TakesOneDirectionOntoTheOther) {
  // Some targets are not unit length, since only the direction counts. Opposite directions leave
  // the axis of the turn open; two such pairs on different axes are tried, as one fixed fallback
  // axis could not serve both.
  const std::pair<Vec3, Vec3> cases[] = {
      {{0, 1, 0}, {1, 0, 0}},  {{0, 1, 0}, {0, 0, -3}}, {{0, 1, 0}, {0, 1, 0}},
      {{0, 1, 0}, {0, -1, 0}}, {{1, 0, 0}, {-2, 0, 0}}, {{0.3f, 1, -0.2f}, {-0.5f, -0.1f, 0.8f}},
  };
  for (const auto& [from, to] : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << to.x << ", " << to.y << ", " << to.z << ")");
    const Quat q = Quat::fromTo(from, to);
    const Vec3 got = q * from.normalized(), want = to.normalized();
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
    // The vector has length sqrt(4 + 9 + 36) = 7, so a quaternion that also scales would be
    // caught.
    EXPECT_NEAR((q * Vec3{2, 3, 6}).length(), 7, 1e-4f);
  }
}

// ---- scenes ----

class ScenesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The order of these calls sets the scene indices: "one" is 0 and "two" is 1.
    e.addScene("one", [](Engine& en) { en.createObject("InOne").addComponent<Recorder>(); });
    e.addScene("two", [](Engine& en) { en.createObject("InTwo").addComponent<Recorder>(); });
    // Throws after an object has been made, so the failure leaves a half-built scene to be cleared
    // away.
    e.addScene("broken", [](Engine& en) {
      en.createObject("Half").addComponent<Recorder>();
      throw std::runtime_error("bad data");
    });
    ASSERT_TRUE(e.loadSceneNow("one"));
  }
};

TEST_F(ScenesTest, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  Object& keep = e.createObject("Keep");
  keep.addComponent<Recorder>();
  e.dontDestroyOnLoad(&keep);
  e.step(0.02f);
  log.clear();
  e.loadScene("two");
  // The request alone changes nothing; the switch comes with the next step.
  EXPECT_EQ(e.activeSceneName(), "one");
  e.step(0.02f);
  EXPECT_EQ(e.activeSceneName(), "two");
  EXPECT_EQ(e.activeSceneIndex(), 1);
  EXPECT_EQ(e.find("InOne"), nullptr);
  EXPECT_NE(e.find("Keep"), nullptr);
  EXPECT_EQ(only("InOne.destroy").size(), 1u);
  EXPECT_TRUE(only("Keep.destroy").empty());
}

// Destroys its own object as soon as it wakes, as a group that finds itself not needed does.
class DestroyOnAwake : public Component {
 public:
  void awake() override { engine().destroy(&object()); }
};

// A group destroying itself from awake, woken by a scene change at the end of a frame, by a
// direct load, or by being created mid-frame: the group and its children go, each once, and
// later frames run on.
TEST_F(ScenesTest, GroupDestroyingItselfInAwakeGoesWithItsChildren) {
  auto group = [](Engine& en) {
    Object& g = en.createObject("Group");
    g.addComponent<Recorder>();
    // Added after the recorder, so the group's own awake is logged before it asks to be destroyed.
    g.addComponent<DestroyOnAwake>();
    for (const char* n : {"M1", "M2", "M3"}) en.createObject(n, &g).addComponent<Recorder>();
  };
  e.addScene("group", group);
  e.addScene("other", [](Engine& en) { en.createObject("Other").addComponent<Recorder>(); });
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    log.clear();
    if (way == 0) {
      e.loadScene("group");
      e.step(0.02f);
    } else if (way == 1) {
      ASSERT_TRUE(e.loadSceneNow("group"));
    } else {
      // Builds the group straight into the scene that is up, with no load involved.
      group(e);
    }
    // More frames than the removal needs, so a second destroy of the same object would still reach
    // the log.
    stepFrames(3, 0.02f);
    EXPECT_EQ(e.find("Group"), nullptr);
    EXPECT_EQ(e.find("M2"), nullptr);
    std::vector<std::string> gone = only(".destroy");
    // The scene replaced by the load also logs its destruction, "InOne" the first time and "Other"
    // the second; neither belongs to the group.
    std::erase_if(gone, [](const std::string& l) {
      return l.starts_with("InOne") || l.starts_with("Other");
    });
    // Children go before their parent, in the order they were made.
    EXPECT_EQ(gone, (std::vector<std::string>{"M1.destroy", "M2.destroy", "M3.destroy",
                                              "Group.destroy"}));
    // Puts a scene without the group in place, so each way starts from the same state.
    ASSERT_TRUE(e.loadSceneNow("other"));
  }
}

// A load asked for directly with an object's destroy still queued: the object goes with the old
// scene and the queue does not keep it.
TEST_F(ScenesTest, DirectLoadWithADestroyQueuedRunsOn) {
  Object& g = e.createObject("Group");
  e.createObject("Child", &g).addComponent<Recorder>();
  e.destroy(&g);
  log.clear();
  ASSERT_TRUE(e.loadSceneNow("two"));
  stepFrames(2, 0.02f);
  // The child goes with the old scene during the load; the queued destroy of its parent must not
  // reach it again in the frames after.
  EXPECT_EQ(only("Child.destroy").size(), 1u);
  EXPECT_NE(e.find("InTwo"), nullptr);
}

TEST_F(ScenesTest, BackgroundLoadHoldsAtNinetyPercentUntilReleased) {
  e.setSceneLoadRate(1.0f);  // progress 1.0 per real second, 0.9 at most while held
  auto load = e.loadSceneAsync("two");
  load->allowSceneActivation = false;
  // 44 frames of 0.02 s at a rate of 1 give 0.88; the next one reaches the 0.9 limit, and two more
  // seconds do not pass it.
  stepFrames(44, 0.02f);
  EXPECT_NEAR(load->progress(), 0.88f, 1e-4);
  stepFrames(1, 0.02f);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  stepFrames(100, 0.02f);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(e.activeSceneName(), "one");
  load->allowSceneActivation = true;
  // One frame is enough after the release: the load finishes and the new scene is up when the step
  // returns.
  e.step(0.02f);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(e.activeSceneName(), "two");
}

TEST_F(ScenesTest, FailedSceneLeavesThePreviousSceneUp) {
  log.clear();
  e.loadScene("broken");
  e.step(0.02f);
  EXPECT_EQ(e.activeSceneName(), "one");
  EXPECT_NE(e.find("InOne"), nullptr);
  EXPECT_EQ(e.find("Half"), nullptr);
  // Waking waits until the whole scene is built, which is what lets a failed one be dropped
  // without its hooks having run.
  EXPECT_TRUE(only("Half.awake").empty()) << "nothing of a failed scene ever wakes";
  EXPECT_EQ(e.trace().count("scene.error"), 1u);
}

TEST_F(ScenesTest, ButtonRunsBindingsThenListenersOnlyWhenInteractable) {
  Object& target = e.createObject("T");
  target.addComponent<Recorder>();
  Object& bo = e.createObject("Btn");
  auto& b = bo.addComponent<Button>();
  // The type and method are given by the names registered above, and the 3 is the argument passed
  // on.
  b.bindings.push_back({&target, "TestRecorder", "PingInt", OpArg{3}});
  int heard = 0;
  b.addListener([&] { ++heard; });
  log.clear();
  EXPECT_TRUE(b.click());
  EXPECT_EQ(log, (std::vector<std::string>{"T.PingInt 3"}));
  EXPECT_EQ(heard, 1);
  b.interactable = false;
  // A refused click reports false, and the listener's count stays at 1.
  EXPECT_FALSE(b.click());
  EXPECT_EQ(heard, 1);
}

}  // namespace

namespace {

TEST_F(EngineTest, TemplateIsCreatedAtAPoseAndWakesAsOneTree) {
  Template t{"Flash", [](Engine& en) {
               Object& root = en.createObject("Flash");
               root.addComponent<Recorder>();
               en.createObject("Child", &root).addComponent<Recorder>();
               return &root;
             }};
  Object* a = e.instantiate(t, {1, 2, 3}, Quat::euler(0, 90, 0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"Flash.awake", "Flash.enable", "Child.awake",
                                           "Child.enable"}));
  EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
  EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
  Object* b = e.instantiate(t);
  EXPECT_NE(a, b) << "each creation is a new tree";
  // The return type is written out because a body that only throws would be deduced as returning
  // void.
  Template broken{"Broken", [](Engine& en) -> Object* {
                    en.createObject("Part").addComponent<Recorder>();
                    throw std::runtime_error("no");
                  }};
  log.clear();
  EXPECT_EQ(e.instantiate(broken), nullptr);
  // Not even a destroy is logged: the part never woke, so it is removed without hooks.
  EXPECT_TRUE(log.empty()) << "a failed creation leaves nothing behind";
  EXPECT_EQ(e.find("Part"), nullptr);
}

}  // namespace
