/*
 * Runs a rewarded video as a deadline on a clock and works out what it gave by comparing game
 * state before and after. A video begins through openVideo or play, both by way of startVideo,
 * which sets the deadline and takes the first snapshot. At the deadline update gives the reward,
 * and a little later it has describeGrant take the second snapshot. The invoke methods answer the
 * game's calls by method name and report a name they do not know as a missing Java method.
 */
#include "desktop_host.h"

#include "platform/character_kit/player_link.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "player/fps_player.h"

namespace desktop {

double DesktopHost::now() const {
  return engine().time().realTime;
}

// Only reports; a caller that owes a result then returns a neutral one (0, false or no string).
void DesktopHost::unknown(std::string_view method, std::string_view signature) const {
  reportJavaError(host::noSuchMethodError("com/campaign/desktop/DesktopHost", method, signature));
}

void DesktopHost::update() {
  if (videoEnds_ > 0 && now() >= videoEnds_) {
    // Cleared before the reward is given, so a grant that starts another video keeps the new
    // deadline.
    videoEnds_ = 0;
    if (grant_) {
      // Moved out first: the grant may call play, which assigns grant_ and would otherwise replace
      // the function while it runs.
      std::function<void()> grant = std::move(grant_);
      grant_ = nullptr;
      grant();
    } else {
      engine().postMessage(kRewardObject, "RewardSuccess");
    }
    // The countdown below already takes one off in this same call, so the effect is read two
    // updates later.
    describeIn_ = 3;
  }
  if (describeIn_ > 0 && --describeIn_ == 0) describeGrant();
}

void DesktopHost::play(std::function<void()> grant) {
  startVideo();
  // Has to follow startVideo, which clears grant_.
  grant_ = std::move(grant);
}

void DesktopHost::startVideo() {
  videoEnds_ = now() + kVideoSeconds;
  grant_ = nullptr;
  before_ = snapshot();
}

DesktopHost::Snapshot DesktopHost::snapshot() const {
  Snapshot s;
  engine::Engine& e = engine();
  for (int k = 2; k <= 10; ++k)
    s.levels[static_cast<std::size_t>(k)] = e.prefs().getInt("level" + std::to_string(k), 0);
  s.unlockLevel = e.prefs().getInt("UnlockLevel", 1);
  if (const kit::PlayerLink* p = e.findComponent<kit::PlayerLink>())
    s.hitPoints = p->currentHitPoints();
  if (const kit::WeaponBehavior* w = kit::WeaponBehavior::Instance(e).get()) s.damage = w->damage;
  s.scene = e.activeSceneName();
  if (const game::FPSPlayer* p = e.findComponent<game::FPSPlayer>())
    s.cleared = p->cleared && p->cleared->activeInHierarchy();
  return s;
}

// Read from what changed, since the grant itself is the game's and says nothing.
void DesktopHost::describeGrant() {
  // This local hides the now() method, hence this->now() below.
  const Snapshot now = snapshot();
  gave_ = Gave::Other;
  // The cleared panel writes the next level's key as it shows: that is the finish, not a grant.
  if (now.cleared && !before_.cleared) {
    gave_ = Gave::Finished;
    gaveEnds_ = this->now() + kGaveSeconds;
    return;
  }
  for (int k = 2; k <= 10; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // An unlocked level's key holds its own number: "level3" going from 0 to 3 reads as level 3.
    // When several change, the highest is named.
    if (now.levels[i] == k && before_.levels[i] != k) {
      gave_ = Gave::Level;
      gaveLevel_ = k;
    }
  }
  if (gave_ == Gave::Other && now.unlockLevel > before_.unlockLevel) {
    gave_ = Gave::Level;
    gaveLevel_ = now.unlockLevel;
  }
  // A changed scene is tested first, as its player and weapon may not be those of the first
  // snapshot. A reading of -1 means none was found, so damage going from -1 to 20 does not count
  // as a raise.
  if (gave_ == Gave::Other) {
    if (now.scene != before_.scene)
      gave_ = Gave::Skipped;
    else if (before_.damage >= 0 && now.damage > before_.damage)
      gave_ = Gave::Damage;
    else if (before_.hitPoints >= 0 && now.hitPoints > before_.hitPoints)
      gave_ = Gave::Health;
  }
  gaveEnds_ = this->now() + kGaveSeconds;
}

std::string DesktopHost::gave(bool english) const {
  if (gave_ == Gave::Nothing || now() >= gaveEnds_) return "";
  const std::string n = std::to_string(gaveLevel_);
  switch (gave_) {
    case Gave::Level:
      return english ? "Reward: level " + n + " unlocked" : "奖励：第" + n + "关已解锁";
    case Gave::Health:
      return english ? "Reward: health restored" : "奖励：生命已恢复";
    case Gave::Damage:
      return english ? "Reward: weapon damage doubled" : "奖励：武器伤害加倍";
    case Gave::Finished:
      return english ? "Reward: level complete" : "奖励：本关已完成";
    case Gave::Skipped:
      return english ? "Reward: level skipped" : "奖励：已跳过本关";
    default:
      return english ? "Reward received" : "已获得奖励";
  }
}

double DesktopHost::videoSecondsLeft() const {
  // The deadline can pass before update ends the video, so the time left is held at zero.
  return videoShowing() ? std::max(0.0, videoEnds_ - now()) : 0;
}

std::string DesktopHost::tip() const {
  return now() < tipEnds_ ? tip_ : std::string();
}

int DesktopHost::invokeInt(std::string_view method, std::string_view signature) {
  if (method == "getAge") return answers_.age;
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

// The names in the long condition are known and need no action; they are listed so that unknown
// does not report them.
void DesktopHost::invokeVoid(std::string_view method, std::string_view signature) {
  if (method == "openVideo") {
    startVideo();
  } else if (method == "exit") {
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
  // A missing string becomes an empty tip. A new tip replaces the one showing and starts its time
  // afresh.
  tip_ = arg.value_or(std::string());
  tipEnds_ = now() + kTipSeconds;
}

}  // namespace desktop
