#pragma once
// The bridge to the host activity: the only door to it. Each operation writes its developer log
// line and then, by the mode decided afresh at every call, answers locally (test mode, off
// Android) or calls the host's method of the same name (on Android). Game code reaches it
// through `Constant::instance`.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine_local.h"
#include "platform/engine/widgets/button.h"
#include "platform/host/host_activity.h"

namespace game {

// Fired when the host reports a watched rewarded video. Listeners added for good (the scene's)
// stay; the one added at run time is what each video request replaces.
class RewardEvent {
 public:
  using Listener = std::function<void()>;
  void addPersistentListener(Listener l) { persistent_.push_back(std::move(l)); }
  void addListener(Listener l) { runtime_.push_back(std::move(l)); }
  void removeAllListeners() { runtime_.clear(); }  // the run-time ones only
  std::size_t listenerCount() const { return persistent_.size() + runtime_.size(); }
  // Runs the scene's bindings, then the listeners added for good, then the run-time one.
  void invoke();

  // Listeners bound in the scene data ("events": {"rewardEvent": [...]}); they stay like the
  // persistent ones. `engine` runs them; the bridge sets it when it wakes.
  std::vector<engine::ClickBinding> bindings;
  engine::Engine* engine = nullptr;

 private:
  std::vector<Listener> persistent_;
  std::vector<Listener> runtime_;
};

class Constant : public engine::Component, public engine::EventSource {
 public:
  enum class Mode { Test, OffAndroid, Android };

  static engine::EngineLocal<engine::Ref<Constant>> instance;

  bool isTest = true;
  int nStatus = 0;
  bool bAdProj = true;
  bool bReward = true;
  int nPlan = 0;
  std::string sChannel = "xiaomi";
  int nAge = 8;
  RewardEvent rewardEvent;

  void awake() override;
  std::vector<engine::ClickBinding>* eventBindings(std::string_view name) override;
  std::string eventNames() const override { return "rewardEvent"; }

  Mode mode() const;

  int getStatus();
  bool getAdProj();
  bool getReward();
  // A Java null from the host is kept as nullopt; it compares unequal to every channel name.
  // Its log line is written when the stored channel differs from the one last logged: the menu
  // buttons ask again for every comparison, which would fill the log with one line.
  std::optional<std::string> getChannel();
  int getAge();
  int getPlan();

  void exit();
  void clickAge();
  void moreGame();
  void clickYS();
  // Runs `callback` once the host reports the video watched (on Android), else at once.
  void openVideo(std::function<void()> callback);
  void changeState(int num);
  void showTip(const std::string& s);
  void wuchu();
  void openNativeIcon();
  void closeNativeIcon();

  // The host activity, fetched anew at every call; null (logged) when none is installed.
  host::HostActivity* getAndroidJo();
  // Calls the host's no-argument, no-result method `name`.
  void androidJni(const std::string& name);

  // The getters as scene-bindable operations: the answer is dropped, the log and store stay.
  void getStatusOp() { getStatus(); }
  void getAdProjOp() { getAdProj(); }
  void getRewardOp() { getReward(); }
  void getChannelOp() { getChannel(); }
  void getAgeOp() { getAge(); }
  void getPlanOp() { getPlan(); }

 private:
  template <class T>
  T fetch(const char* logPrefix, const char* method, T Constant::*field, T testAnswer);
  // Log lines for the operations that stay silent in test mode.
  bool logUnlessTest(const std::string& line);

  bool channelIsNull_ = false;                // the host last answered getChannel with a Java null
  std::optional<std::string> loggedChannel_;  // getChannel's last log line
};

}  // namespace game
