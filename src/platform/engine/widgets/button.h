#pragma once
// A clickable button: scene-data bindings (target object, component type, operation, argument)
// and code listeners, run in that order when clicked while active, enabled and interactable,
// after its click sound.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/type_registry.h"

namespace engine {

struct ClickBinding {
  Ref<Object> target;
  std::string component;  // registered type name; empty: every component with the operation
  std::string operation;
  OpArg argument;
};

class Button : public Component {
 public:
  bool interactable = true;
  AudioClip clickSound{"ui/click"};  // an interface sound, heard while the game is paused too
  std::vector<ClickBinding> bindings;

  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  // Returns false (and does nothing) when the button cannot be clicked now.
  bool click();

  static void reflect(TypeBuilder<Button>& t);

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
