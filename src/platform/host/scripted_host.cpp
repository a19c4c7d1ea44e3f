/*
 * Plays the activity from a map of method names to signatures, filled from a fixed table and open
 * to change by a test. Each invoke function records its call first, checks the method through
 * found(), and only then picks an answer by name or, for openVideo, requests a grant. A delayed
 * grant is a due time in the Grants record, which the host shares with a clock component that
 * checks it every frame. The clock is made on the first delayed request and holds the record
 * weakly, so it posts nothing once the host is gone.
 */
#include "platform/host/scripted_host.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace host {
namespace {

struct MethodEntry {
  std::string_view name;
  std::string_view signature;
};

// The host activity's methods as the bridge calls them.
constexpr MethodEntry kMethods[] = {
    {"getStatus", sig::kInt},       {"getAdProj", sig::kBool},
    {"getReward", sig::kBool},      {"getChannel", sig::kString},
    {"getAge", sig::kInt},          {"getPlan", sig::kInt},
    {"exit", sig::kVoid},           {"clickAge", sig::kVoid},
    {"moreGame", sig::kVoid},       {"clickYS", sig::kVoid},
    {"openVideo", sig::kVoid},      {"changeState", sig::kVoidInt},
    {"showTip", sig::kVoidString},  {"wuchu", sig::kVoid},
    {"openNativeIcon", sig::kVoid}, {"closeNativeIcon", sig::kVoid},
};

// Posts the grants that fell due, once per frame. It lives on a kept-alive object of its own
// because the host is a service, not a component, and has no frame of its own to count in.
class ScriptedHostClock : public engine::Component {
 public:
  // Weak because the clock's object survives scene loads and may outlive the host; a failed lock
  // makes update() do nothing.
  std::weak_ptr<ScriptedHost::Grants> grants;

  // Counts the due entries, removes them, then posts one message for each. With now at 10 and due
  // times 9.5, 10 and 12, two messages go out and 12 stays.
  void update() override {
    auto g = grants.lock();
    if (!g || g->due.empty()) return;
    // The tolerance keeps a grant from slipping a frame when rounding leaves the clock just short
    // of its due time.
    const double now = engine().time().realTime + engine::kTimeEpsilon;
    std::size_t ready = 0;
    for (double d : g->due)
      if (d <= now) ++ready;
    std::erase_if(g->due, [now](double d) { return d <= now; });
    for (std::size_t i = 0; i < ready; ++i) engine().postMessage(g->object, "RewardSuccess");
  }
};

}  // namespace

// The table is copied into the host's own map, so removing or changing a method affects this host
// alone.
ScriptedHost::ScriptedHost(engine::Engine& engine) : HostActivity(engine) {
  for (const auto& m : kMethods) methods_.emplace(std::string(m.name), std::string(m.signature));
}

ScriptedHost::~ScriptedHost() = default;

void ScriptedHost::setVideoManual() {
  video_ = Video::Manual;
}

// A negative delay becomes 0. Grants already waiting keep the due times they were given.
void ScriptedHost::setVideoGrant(float delaySeconds) {
  video_ = Video::Grant;
  grantDelay_ = std::max(0.0f, delaySeconds);
}

// The name is read when a grant is posted, so a change also redirects the grants still pending.
void ScriptedHost::setRewardObject(std::string objectName) {
  grants_->object = std::move(objectName);
}

const std::string& ScriptedHost::rewardObject() const {
  return grants_->object;
}

void ScriptedHost::grantVideo() {
  engine().postMessage(grants_->object, "RewardSuccess");
}

std::size_t ScriptedHost::pendingGrants() const {
  return grants_->due.size();
}

void ScriptedHost::removeMethod(std::string_view name) {
  if (auto it = methods_.find(name); it != methods_.end()) methods_.erase(it);
}

// The map holds one signature for each name, so overloads of a method cannot be played side by
// side.
void ScriptedHost::setMethod(std::string name, std::string signature) {
  methods_[std::move(name)] = std::move(signature);
}

bool ScriptedHost::hasMethod(std::string_view name, std::string_view signature) const {
  auto it = methods_.find(name);
  return it != methods_.end() && it->second == signature;
}

std::size_t ScriptedHost::callCount(std::string_view method) const {
  return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(),
                                                [&](const Call& c) { return c.method == method; }));
}

// A known name with another signature counts as missing too, just as JNI looks a method up by
// both. The error is reported here, so callers only have to return their empty value.
bool ScriptedHost::found(std::string_view method, std::string_view signature) {
  if (hasMethod(method, signature)) return true;
  reportJavaError(noSuchMethodError(class_, method, signature));
  return false;
}

// The call is recorded before the lookup, so calls() also shows calls to missing methods. A method
// added by setMethod() but not named here answers 0.
int ScriptedHost::invokeInt(std::string_view method, std::string_view signature) {
  calls_.push_back({std::string(method), std::string(signature), {}});
  if (!found(method, signature)) return 0;
  if (method == "getStatus") return answers_.status;
  if (method == "getAge") return answers_.age;
  if (method == "getPlan") return answers_.plan;
  return 0;
}

bool ScriptedHost::invokeBool(std::string_view method, std::string_view signature) {
  calls_.push_back({std::string(method), std::string(signature), {}});
  if (!found(method, signature)) return false;
  if (method == "getReward") return answers_.reward;
  if (method == "getAdProj") return answers_.adProj;
  return false;
}

JavaString ScriptedHost::invokeString(std::string_view method, std::string_view signature) {
  calls_.push_back({std::string(method), std::string(signature), {}});
  if (!found(method, signature)) return std::nullopt;
  if (method == "getChannel") return answers_.channel;
  return std::nullopt;
}

// Both conditions matter: an openVideo with a changed signature is reported as missing and
// requests no video.
void ScriptedHost::invokeVoid(std::string_view method, std::string_view signature) {
  calls_.push_back({std::string(method), std::string(signature), {}});
  if (found(method, signature) && method == "openVideo") requestVideo();
}

void ScriptedHost::invokeVoidInt(std::string_view method, std::string_view signature, int arg) {
  calls_.push_back({std::string(method), std::string(signature), arg});
  found(method, signature);
}

void ScriptedHost::invokeVoidString(std::string_view method, std::string_view signature,
                                    const JavaString& arg) {
  calls_.push_back({std::string(method), std::string(signature), arg});
  found(method, signature);
}

// Without a delay the message is posted directly and no clock is needed. Otherwise the due time is
// absolute: a request at 12.5 with a delay of 3 falls due at 15.5.
void ScriptedHost::requestVideo() {
  if (video_ == Video::Manual) return;
  if (grantDelay_ <= 0) {
    grantVideo();
    return;
  }
  grants_->due.push_back(engine().time().realTime + static_cast<double>(grantDelay_));
  startClock();
}

// One clock serves all later grants, as it goes through the whole list. It must survive scene
// loads, or grants still waiting would never be posted.
void ScriptedHost::startClock() {
  if (clock_) return;
  engine::Object& o = engine().createObject("ScriptedHostClock");
  engine().dontDestroyOnLoad(&o);
  o.addComponent<ScriptedHostClock>().grants = grants_;
  clock_ = &o;
}

}  // namespace host
