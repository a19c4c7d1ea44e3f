#pragma once
// A scene load in the background, as the component that started it follows it.
#include <functional>
#include <string>

namespace engine {

class Engine;

// A background scene load. While activation is held back it stops at 0.9; releasing the switch
// lets it complete, and the new scene replaces the old at the end of that frame.
class SceneLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_; }

 private:
  friend class Engine;
  std::string scene_;
  int index_ = -1;
  float progress_ = 0;
  double elapsed_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

using SceneFactory = std::function<void(Engine&)>;  // creates the scene's root objects; may throw

}  // namespace engine
