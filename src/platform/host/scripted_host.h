#pragma once
// A host activity played from a script: for tests, the headless runner and the desktop build.
// Its answers are set by the test or scenario; every call is traced (by HostActivity) and kept
// in calls(). On "openVideo" it either waits for the scenario to report the video (Manual: the
// scenario sends "RewardSuccess" itself) or reports it after a delay of real time (Grant), by
// posting "RewardSuccess" to the reward object through the engine's message queue, so it
// arrives between frames like the real host's message.
//
// It knows the sixteen methods of the bridge with their signatures; a test may remove one or
// give it another signature to play a host that lacks it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/host/host_activity.h"

namespace engine {
class Object;
}

namespace host {

class ScriptedHost : public HostActivity {
 public:
  struct Answers {
    int status = 0;                                // getStatus
    bool adProj = false;                           // getAdProj
    bool reward = false;                           // getReward
    int plan = 0;                                  // getPlan
    JavaString channel = std::string("scripted");  // getChannel
    int age = 18;                                  // getAge
  };
  enum class Video { Manual, Grant };
  struct Call {
    std::string method;
    std::string signature;
    std::variant<std::monostate, int, JavaString> arg;
  };

  static constexpr std::string_view kDefaultClass = "com/campaign/host/HostActivity";
  static constexpr std::string_view kDefaultRewardObject = "RewardNode";

  explicit ScriptedHost(engine::Engine& engine);
  ~ScriptedHost() override;

  Answers& answers() { return answers_; }
  const Answers& answers() const { return answers_; }

  void setVideoManual();
  // Reports each video `delaySeconds` of real time after its request (0: in the next frame).
  void setVideoGrant(float delaySeconds);
  Video video() const { return video_; }
  float grantDelay() const { return grantDelay_; }
  void setRewardObject(std::string objectName);
  const std::string& rewardObject() const;
  // Reports a watched video now: "RewardSuccess" reaches the reward object in the next frame.
  void grantVideo();
  std::size_t pendingGrants() const;

  void removeMethod(std::string_view name);
  void setMethod(std::string name, std::string signature);  // adds it, or changes its signature
  bool hasMethod(std::string_view name, std::string_view signature) const;
  // The activity's class as the Java bridge names it in errors ("com/x/Host").
  void setActivityClass(std::string slashName) { class_ = std::move(slashName); }

  const std::vector<Call>& calls() const { return calls_; }
  std::size_t callCount(std::string_view method) const;
  void clearCalls() { calls_.clear(); }

  // Grants due by the real clock; shared with the clock object that posts them.
  struct Grants {
    std::string object = std::string(kDefaultRewardObject);
    std::vector<double> due;
  };

 protected:
  int invokeInt(std::string_view method, std::string_view signature) override;
  bool invokeBool(std::string_view method, std::string_view signature) override;
  JavaString invokeString(std::string_view method, std::string_view signature) override;
  void invokeVoid(std::string_view method, std::string_view signature) override;
  void invokeVoidInt(std::string_view method, std::string_view signature, int arg) override;
  void invokeVoidString(std::string_view method, std::string_view signature,
                        const JavaString& arg) override;

 private:
  bool found(std::string_view method, std::string_view signature);
  void requestVideo();
  void startClock();

  Answers answers_;
  Video video_ = Video::Manual;
  float grantDelay_ = 0;
  std::shared_ptr<Grants> grants_ = std::make_shared<Grants>();
  engine::Ref<engine::Object> clock_;
  std::map<std::string, std::string, std::less<>> methods_;  // name -> signature
  std::string class_ = std::string(kDefaultClass);
  std::vector<Call> calls_;
};

}  // namespace host
