// The scripted host: what it records, how it reports videos, and how it answers calls it
// cannot serve.
#include "platform/host/scripted_host.h"
#include "platform/engine/type_registry.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

// Counts the "RewardSuccess" messages that reach the reward object.
class Receiver : public engine::Component {
 public:
  int received = 0;
  void RewardSuccess() { ++received; }
};

// The comma expression turns the registration into the initialiser of a bool, so it runs during
// static initialisation, ahead of the tests. The op ties the message name to the method.
[[maybe_unused]] const bool regReceiver =
    (engine::TypeRegistry::instance().add<Receiver>(
         "ScriptedHostTestReceiver",
         [](auto& t) { t.op("RewardSuccess", &Receiver::RewardSuccess); }),
     true);

class ScriptedHostTest : public ::testing::Test {
 protected:
  // Runs after the members below are initialised, so the engine exists and the pointer set here is
  // not reset by its nullptr default. No test names this object as the target, so the host must
  // reach "RewardNode" by default.
  ScriptedHostTest() { receiver = &e.createObject("RewardNode").addComponent<Receiver>(); }

  // Adds up frame times until s is reached. The 1e-4 margin keeps float error in the sum from
  // adding a frame: 0.4 s at 0.1 s makes four steps, not five.
  void stepSeconds(float s, float dt = 0.1f) {
    for (float t = 0; t + 1e-4f < s; t += dt) e.step(dt);
  }

  // Returns the error texts in trace order. Both fields are read without a null check, so a log
  // record must carry a level, and an error record a text as well.
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& r : e.trace().records())
      if (r.kind == "log" && std::get<std::string>(*r.find("level")) == "error")
        out.push_back(std::get<std::string>(*r.find("text")));
    return out;
  }

  engine::Engine e;
  // Holds on to the engine above it, so the engine must be declared first: it is then built before
  // the host and destroyed after it.
  host::ScriptedHost h{e};
  Receiver* receiver = nullptr;
};

TEST_F(ScriptedHostTest, EveryCallIsTracedWithItsSignatureAndArgument) {
  h.answers().age = 12;
  EXPECT_EQ(h.callInt("getAge", host::sig::kInt), 12);
  h.callVoidInt("changeState", host::sig::kVoidInt, 6);
  h.callVoidString("showTip", host::sig::kVoidString, std::string("提示"));
  h.callVoidString("showTip", host::sig::kVoidString, std::nullopt);
  std::vector<std::string> seen;
  for (const auto& r : e.trace().records()) {
    if (r.kind != "host.call") continue;
    std::string line =
        std::get<std::string>(*r.find("method")) + std::get<std::string>(*r.find("signature"));
    // A call without an argument adds nothing to the line. The null string below ends right after
    // its signature too, whereas an empty string would leave a trailing space.
    if (const auto* arg = r.find("arg")) {
      if (const auto* i = std::get_if<std::int64_t>(arg)) line += " " + std::to_string(*i);
      if (const auto* s = std::get_if<std::string>(arg)) line += " " + *s;
    }
    seen.push_back(line);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"getAge()I", "changeState(I)V 6",
                                            "showTip(Ljava/lang/String;)V 提示",
                                            "showTip(Ljava/lang/String;)V"}));
  EXPECT_EQ(h.calls().size(), 4u);
}

// No setVideoGrant call here, so five seconds of frames bring no report; grantVideo queues one,
// and the next step delivers it.
TEST_F(ScriptedHostTest, AManualVideoIsReportedOnlyWhenTheScriptSaysSo) {
  h.callVoid("openVideo", host::sig::kVoid);
  stepSeconds(5);
  EXPECT_EQ(receiver->received, 0);
  h.grantVideo();
  EXPECT_EQ(receiver->received, 0);  // a message, delivered between frames
  e.step(0.1f);
  EXPECT_EQ(receiver->received, 1);
}

TEST_F(ScriptedHostTest, AGrantedVideoArrivesAfterItsDelayInRealTimeEvenWhilePaused) {
  h.setVideoGrant(0.5f);
  e.setTimeScale(0);
  h.callVoid("openVideo", host::sig::kVoid);
  h.callVoid("openVideo", host::sig::kVoid);
  // 0.4 s falls short of the 0.5 s delay and the next 0.2 s passes it. With the time scale at 0,
  // game time could not have got there.
  stepSeconds(0.4f);
  EXPECT_EQ(receiver->received, 0);
  stepSeconds(0.2f);
  EXPECT_EQ(receiver->received, 2);  // one report per request
  EXPECT_EQ(h.pendingGrants(), 0u);
}

TEST_F(ScriptedHostTest, AZeroDelayReportsInTheNextFrameToTheChosenObject) {
  auto& other = e.createObject("VideoSink").addComponent<Receiver>();
  h.setRewardObject("VideoSink");
  h.setVideoGrant(0);
  h.callVoid("openVideo", host::sig::kVoid);
  e.step(0.02f);
  EXPECT_EQ(other.received, 1);
  EXPECT_EQ(receiver->received, 0);
}

TEST_F(ScriptedHostTest, MissingMethodsAndWrongSignaturesAreReportedAndAnswerZero) {
  h.removeMethod("getPlan");
  // The method still exists but is declared to return a bool, so the int lookup of "()I" finds
  // nothing and the answer 4 set below stays unused.
  h.setMethod("getStatus", "()Z");
  h.answers().status = 4;
  EXPECT_EQ(h.callInt("getPlan", host::sig::kInt), 0);
  EXPECT_EQ(h.callInt("getStatus", host::sig::kInt), 0);
  // The reverse case: getAge answers as an int in the first test, and asking for it as a bool
  // fails because the signature is part of the lookup.
  EXPECT_FALSE(h.callBool("getAge", host::sig::kBool));
  EXPECT_FALSE(h.callString("getFoo", host::sig::kString).has_value());
  h.setActivityClass("org/example/Other");
  h.callVoid("wuchu", "()I");  // a signature that does not fit the call is not made at all
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "java.lang.NoSuchMethodError: no non-static method "
                          "\"Lcom/campaign/host/HostActivity;.getPlan()I\"",
                          "java.lang.NoSuchMethodError: no non-static method "
                          "\"Lcom/campaign/host/HostActivity;.getStatus()I\"",
                          "java.lang.NoSuchMethodError: no non-static method "
                          "\"Lcom/campaign/host/HostActivity;.getAge()Z\"",
                          "java.lang.NoSuchMethodError: no non-static method "
                          "\"Lcom/campaign/host/HostActivity;.getFoo()Ljava/lang/String;\"",
                          "java.lang.IllegalArgumentException: wuchu()I called as wuchu()V"}));
  EXPECT_EQ(h.callCount("wuchu"), 0u);
  // With the int signature back, the same call finds the method and returns the 4 that was set
  // before the failures.
  h.setMethod("getStatus", std::string(host::sig::kInt));
  EXPECT_EQ(h.callInt("getStatus", host::sig::kInt), 4);
}

TEST_F(ScriptedHostTest, AJavaNullChannelComesBackAsNull) {
  h.answers().channel = std::nullopt;
  EXPECT_FALSE(h.callString("getChannel", host::sig::kString).has_value());
}

}  // namespace
