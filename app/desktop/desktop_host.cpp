/*
 * Answers the calls the game makes to its host activity, sorted by return and argument type and
 * then matched by method name. A rewarded video and a tip are only end times on the engine's
 * real-time clock, read back by the methods that tell what is showing. The video needs update()
 * once a frame to finish and post its reward; a tip runs out by itself.
 */
#include "desktop_host.h"

#include "platform/engine/engine.h"

namespace desktop {

double DesktopHost::now() const {
  return engine().time().realTime;
}

// Reports a name that no branch knows as Java's missing-method error. The caller then still
// returns a neutral value such as 0, false or null.
void DesktopHost::unknown(std::string_view method, std::string_view signature) const {
  reportJavaError(host::noSuchMethodError("com/campaign/desktop/DesktopHost", method, signature));
}

void DesktopHost::update() {
  if (videoEnds_ > 0 && now() >= videoEnds_) {
    // Cleared before posting, so one video gives one reward, and a new video opened in answer
    // keeps its own end time.
    videoEnds_ = 0;
    engine().postMessage(kRewardObject, "RewardSuccess");
  }
}

double DesktopHost::videoSecondsLeft() const {
  // Held at 0 because the end may pass before the next update() clears the video.
  return videoShowing() ? std::max(0.0, videoEnds_ - now()) : 0;
}

std::string DesktopHost::tip() const {
  return now() < tipEnds_ ? tip_ : std::string();
}

int DesktopHost::invokeInt(std::string_view method, std::string_view signature) {
  if (method == "getAge") return answers_.age;
  // Listed by name although the answer is the same 0, so they are not reported as unknown.
  if (method == "getStatus" || method == "getPlan") return 0;
  unknown(method, signature);
  return 0;
}

bool DesktopHost::invokeBool(std::string_view method, std::string_view signature) {
  if (method == "getReward") return answers_.reward;
  if (method == "getAdProj") return false;
  unknown(method, signature);
  return false;
}

host::JavaString DesktopHost::invokeString(std::string_view method, std::string_view signature) {
  if (method == "getChannel") return answers_.channel;
  unknown(method, signature);
  return std::nullopt;
}

void DesktopHost::invokeVoid(std::string_view method, std::string_view signature) {
  if (method == "openVideo") {
    // Opening a video while one is showing starts the five seconds again, so both together give
    // one reward.
    videoEnds_ = now() + kVideoSeconds;
  } else if (method == "exit") {
    // Only sets a flag; ending the run is up to whoever reads exited().
    exited_ = true;
  } else if (method != "clickAge" && method != "moreGame" && method != "clickYS" &&
             method != "wuchu" && method != "openNativeIcon" && method != "closeNativeIcon") {
    unknown(method, signature);
  }
}

void DesktopHost::invokeVoidInt(std::string_view method, std::string_view signature, int) {
  // The screen the game shows matters to a phone host's adverts only.
  if (method != "changeState") unknown(method, signature);
}

void DesktopHost::invokeVoidString(std::string_view method, std::string_view signature,
                                   const host::JavaString& arg) {
  if (method != "showTip") return unknown(method, signature);
  // A null string becomes an empty tip. A new tip replaces the old one and gets its full three
  // seconds.
  tip_ = arg.value_or(std::string());
  tipEnds_ = now() + kTipSeconds;
}

}  // namespace desktop
