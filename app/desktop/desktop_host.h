#pragma once
// The desktop's own host activity, in place of the phone's: it answers as a build for no
// distribution channel would (the channel the language picks, rewarded videos offered, age 18),
// and plays a rewarded video as an overlay the player sees for a few seconds of real time. The
// video reports "RewardSuccess" to the reward object when it has run to its end; closing it
// first (its close button, or Escape) gives no reward. "exit" ends the run; "showTip" shows the
// tip for a few seconds; the other methods have nothing to do on a desktop. Off the device the
// game's bridge hands it the videos too (as the rewarded video player), so every video the
// desktop grants is seen; when one has been granted, the window says what it gave.
#include <array>
#include <functional>
#include <string>

#include "platform/host/host_activity.h"
#include "platform/host/video_player.h"

namespace desktop {

class DesktopHost : public host::HostActivity, public host::RewardedVideoPlayer {
 public:
  struct Answers {
    host::JavaString channel = std::string("none");
    bool reward = true;
    int age = 18;
  };
  static constexpr double kVideoSeconds = 5;
  static constexpr double kTipSeconds = 3;
  static constexpr double kGaveSeconds = 4;
  static constexpr const char* kRewardObject = "RewardNode";

  explicit DesktopHost(engine::Engine& engine) : HostActivity(engine) {}

  Answers& answers() { return answers_; }

  // Called once a frame, after the engine's step: ends a video that has run its time.
  void update();
  bool videoShowing() const { return videoEnds_ > 0; }
  double videoSecondsLeft() const;
  // The player closes the video before its end: no reward.
  void closeVideo() {
    videoEnds_ = 0;
    grant_ = nullptr;
  }
  // Off the device: shows the video, then runs the grant.
  void play(std::function<void()> grant) override;
  // What the last granted video gave ("Level 3 unlocked"), while it is shown; "" otherwise.
  // `english`: the wording's language.
  std::string gave(bool english) const;

  // The latest tip while it is shown, else empty.
  std::string tip() const;
  bool exited() const { return exited_; }

 protected:
  int invokeInt(std::string_view method, std::string_view signature) override;
  bool invokeBool(std::string_view method, std::string_view signature) override;
  host::JavaString invokeString(std::string_view method, std::string_view signature) override;
  void invokeVoid(std::string_view method, std::string_view signature) override;
  void invokeVoidInt(std::string_view method, std::string_view signature, int arg) override;
  void invokeVoidString(std::string_view method, std::string_view signature,
                        const host::JavaString& arg) override;

 private:
  double now() const;
  void unknown(std::string_view method, std::string_view signature) const;

  // What a reward can change, read as a video starts and compared a little after its grant.
  struct Snapshot {
    std::array<int, 11> levels{};  // the unlock keys "level2" … "level10"
    int unlockLevel = 0;
    float hitPoints = -1;
    int damage = -1;
    std::string scene;
    bool cleared = false;
  };
  Snapshot snapshot() const;
  void startVideo();
  void describeGrant();

  Answers answers_;
  double videoEnds_ = 0;         // real time the video ends; 0: none showing
  std::function<void()> grant_;  // off the device: what the video grants
  Snapshot before_;
  int describeIn_ = 0;  // frames until the grant's effect is read (a reward message is delivered
                        // at the next step, a scene it loads after that)
  int gaveLevel_ = 0;
  enum class Gave {
    Nothing,
    Level,
    Health,
    Damage,
    Finished,
    Skipped,
    Other
  } gave_ = Gave::Nothing;
  double gaveEnds_ = 0;
  std::string tip_;
  double tipEnds_ = 0;
  bool exited_ = false;
};

}  // namespace desktop
