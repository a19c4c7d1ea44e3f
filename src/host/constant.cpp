/*
 * Turns each bridge operation into a log line followed by a local answer or a call on the host
 * activity, as mode() decides. The number and switch getters share fetch, which keeps the host's
 * last answer in a field so that there is still a value to return when no activity is installed;
 * getChannel does this by hand because it must also remember a null. A video request swaps the
 * run-time listener of rewardEvent, and invoke then runs it. awake has to come first: it registers
 * the bridge that other code looks up and gives the event its engine.
 */
#include "host/constant.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/host/video_player.h"

#include <type_traits>

namespace game {

engine::EngineLocal<engine::Ref<Constant>> Constant::instance;

namespace {

std::string shown(int v) {
  return std::to_string(v);
}
// Without this overload a bool would be promoted to int and logged as 1 or 0.
std::string shown(bool v) {
  return v ? "True" : "False";
}

// A listener may start another video request, which replaces the run-time listeners while
// they run; iterating over copies keeps that safe.
template <class List>
void runAll(const List& list) {
  const List copy = list;
  // Empty listeners are skipped, because calling an empty std::function throws.
  for (const auto& l : copy)
    if (l) l();
}

}  // namespace

void RewardEvent::invoke() {
  // Until the bridge has woken, engine is null and the scene's bindings are skipped, while the
  // listeners added from code still run.
  if (engine) engine::invokeBindings(*engine, bindings, "Constant.rewardEvent");
  runAll(persistent_);
  runAll(runtime_);
}

void Constant::awake() {
  rewardEvent.engine = &engine();
  engine().log("Constant Start");
  // The first bridge to wake keeps the registration; a second one waking while the first is still
  // registered leaves it alone, so callers go on reading the same stored answers.
  if (!instance(engine())) instance(engine()) = this;
}

// The name must match the one eventNames() reports; any other name yields null.
std::vector<engine::ClickBinding>* Constant::eventBindings(std::string_view name) {
  return name == "rewardEvent" ? &rewardEvent.bindings : nullptr;
}

Constant::Mode Constant::mode() const {
  // The test flag is checked before the platform, so a bridge in test mode answers locally on an
  // Android device too.
  if (isTest) return Mode::Test;
  return engine().platform() == engine::RuntimePlatform::Android ? Mode::Android : Mode::OffAndroid;
}

host::HostActivity* Constant::getAndroidJo() {
  host::HostActivity* activity = engine().service<host::HostActivity>();
  if (!activity) engine().logError("Constant: no host activity to call");
  return activity;
}

void Constant::androidJni(const std::string& name) {
  if (auto* activity = getAndroidJo()) activity->callVoid(name, host::sig::kVoid);
}

// The log line shows the value stored before the call; only the host's answer is stored.
template <class T>
T Constant::fetch(const char* logPrefix, const char* method, T Constant::*field, T testAnswer) {
  engine().log(logPrefix + shown(this->*field));
  switch (mode()) {
    case Mode::Test:
      // The test answer is returned without being stored. With the default fields, getAge in test
      // mode logs 8 from nAge, returns 18 and leaves nAge at 8.
      return testAnswer;
    case Mode::OffAndroid:
      return this->*field;
    case Mode::Android:
      break;
  }
  // With no activity the field is left as it was, so the caller gets the last stored value, or the
  // scene's value if the host has never answered.
  if (auto* activity = getAndroidJo()) {
    // The field's type picks the host call and its signature at compile time: bool fields use
    // callBool, the others callInt.
    if constexpr (std::is_same_v<T, bool>)
      this->*field = activity->callBool(method, host::sig::kBool);
    else
      this->*field = activity->callInt(method, host::sig::kInt);
  }
  return this->*field;
}

int Constant::getStatus() {
  return fetch("getStatus", "getStatus", &Constant::nStatus, 0);
}
bool Constant::getAdProj() {
  return fetch("getAdProj", "getAdProj", &Constant::bAdProj, false);
}
bool Constant::getReward() {
  return fetch("getReward：", "getReward", &Constant::bReward, false);
}
int Constant::getAge() {
  return fetch("getAge：", "getAge", &Constant::nAge, 18);
}
int Constant::getPlan() {
  return fetch("getPlan", "getPlan", &Constant::nPlan, 0);
}

std::optional<std::string> Constant::getChannel() {
  std::string line = "getChannel：" + (channelIsNull_ ? std::string() : sChannel);
  // loggedChannel_ starts empty, so the first call logs. The line is built before the host is
  // asked, so a changed answer appears in the log at the next call: after "xiaomi" turns into
  // "vivo", this call still shows "xiaomi".
  if (line != loggedChannel_) {
    engine().log(line);
    loggedChannel_ = std::move(line);
  }
  const Mode m = mode();
  if (m == Mode::Test) return std::string("none");
  if (m == Mode::Android) {
    if (auto* activity = getAndroidJo()) {
      host::JavaString answer = activity->callString("getChannel", host::sig::kString);
      // The flag keeps a null answer apart from an empty string, since sChannel is empty in both
      // cases. It also outlives the call, so a later call that finds no activity still returns
      // nullopt.
      channelIsNull_ = !answer;
      sChannel = answer.value_or(std::string());
    }
  }
  if (channelIsNull_) return std::nullopt;
  return sChannel;
}

// On the device the host runs its exit flow; anywhere else (a desktop) nobody would, and the
// menu's Exit button would do nothing: the game quits as in test mode.
void Constant::exit() {
  engine().log("exit");
  if (mode() == Mode::Android)
    androidJni("exit");
  else
    engine().quit();
}

void Constant::clickAge() {
  engine().log("clickAge");
  if (mode() == Mode::Android) androidJni("clickAge");
}

void Constant::moreGame() {
  engine().log("moreGame");
  if (mode() == Mode::Android) androidJni("moreGame");
}

// Returns true when the caller may go on to the host. In test mode it returns false and logs
// nothing, unlike exit, clickAge, moreGame and changeState, which log in every mode.
bool Constant::logUnlessTest(const std::string& line) {
  if (mode() == Mode::Test) return false;
  engine().log(line);
  return true;
}

void Constant::clickYS() {
  if (logUnlessTest("clickYS") && mode() == Mode::Android) androidJni("clickYS");
}

void Constant::wuchu() {
  if (logUnlessTest("wuchu") && mode() == Mode::Android) androidJni("wuchu");
}

void Constant::openNativeIcon() {
  if (logUnlessTest("openNativeIcon") && mode() == Mode::Android) androidJni("openNativeIcon");
}

void Constant::closeNativeIcon() {
  if (logUnlessTest("closeNativeIcon") && mode() == Mode::Android) androidJni("closeNativeIcon");
}

// Only the latest request's callback answers a report; it answers every later report too.
void Constant::openVideo(std::function<void()> callback) {
  engine().log("openVideo");
  // The old callback goes before any branch below can fire the event, so a report never runs both
  // the old and the new one. Bindings and persistent listeners are untouched.
  rewardEvent.removeAllListeners();
  rewardEvent.addListener(std::move(callback));
  if (mode() == Mode::OffAndroid) {
    // A front-end that shows the video grants when it has been watched.
    if (auto* player = engine().service<host::RewardedVideoPlayer>()) {
      // The player may report long after this call, so the closure holds the engine and looks the
      // bridge up again instead of keeping `this`, which could be gone by then.
      player->play([e = &engine()] {
        if (Constant* c = Constant::instance(*e).get()) c->rewardEvent.invoke();
      });
      return;
    }
  }
  // Reached in test mode, or off Android when no video player is installed. The callback then runs
  // before openVideo returns, so callers must have their state ready before they call.
  if (mode() != Mode::Android) {
    rewardEvent.invoke();
    return;
  }
  if (auto* activity = getAndroidJo()) activity->callVoid("openVideo", host::sig::kVoid);
}

void Constant::changeState(int num) {
  engine().log("changeState" + std::to_string(num));
  if (mode() != Mode::Android) return;
  if (auto* activity = getAndroidJo())
    activity->callVoidInt("changeState", host::sig::kVoidInt, num);
}

void Constant::showTip(const std::string& s) {
  // The log call stands first in the condition because it has to run off Android as well; only the
  // host call is limited to Android.
  if (!logUnlessTest("showTip：" + s) || mode() != Mode::Android) return;
  if (auto* activity = getAndroidJo())
    activity->callVoidString("showTip", host::sig::kVoidString, s);
}

void registerConstant(engine::TypeRegistry& registry) {
  registry.add<Constant>("Constant", [](auto& t) {
    t.field("isTest", &Constant::isTest, "answer locally and never call the host");
    t.field("nStatus", &Constant::nStatus, "last status number read from the host");
    t.field("bAdProj", &Constant::bAdProj, "last advertising switch read from the host");
    t.field("bReward", &Constant::bReward, "last reward switch read from the host");
    t.field("nPlan", &Constant::nPlan, "last plan number read from the host");
    t.field("sChannel", &Constant::sChannel, "last channel read from the host");
    t.field("nAge", &Constant::nAge, "last age rating read from the host");
    // The getters are bound through their Op wrappers, which drop the result. openVideo is not
    // bound here, as it takes a callback that only code can supply.
    t.op("getStatus", &Constant::getStatusOp);
    t.op("getAdProj", &Constant::getAdProjOp);
    t.op("getReward", &Constant::getRewardOp);
    t.op("getChannel", &Constant::getChannelOp);
    t.op("getAge", &Constant::getAgeOp);
    t.op("getPlan", &Constant::getPlanOp);
    t.op("exit", &Constant::exit);
    t.op("clickAge", &Constant::clickAge);
    t.op("moreGame", &Constant::moreGame);
    t.op("clickYS", &Constant::clickYS);
    t.op("changeState", &Constant::changeState);
    t.op("showTip", &Constant::showTip);
    t.op("wuchu", &Constant::wuchu);
    t.op("openNativeIcon", &Constant::openNativeIcon);
    t.op("closeNativeIcon", &Constant::closeNativeIcon);
  });
}

}  // namespace game
