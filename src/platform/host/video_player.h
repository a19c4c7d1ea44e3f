#pragma once
// A rewarded video that a front-end plays itself when the game runs off the device (the desktop
// shows one over the game): the game's bridge hands it the grant, which it runs once the video
// has been watched to its end, and not at all when the player closes it early. Without one the
// bridge grants at once, as a build off the device always did.
#include <functional>

namespace host {

class RewardedVideoPlayer {
 public:
  virtual ~RewardedVideoPlayer() = default;
  virtual void play(std::function<void()> grant) = 0;
};

}  // namespace host
