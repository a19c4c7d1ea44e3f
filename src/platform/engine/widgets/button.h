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

// Runs each binding's operation on its target, as a click does; a target without the operation
// is logged as an error naming `who`.
void invokeBindings(Engine& e, const std::vector<ClickBinding>& bindings, const std::string& who);

// A component with events that scene data binds like a button's clicks, under the component's
// "events" key: {"events": {"NAME": [bindings]}}.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // The bindings of the event `name`, or null when the component has no such event.
  virtual std::vector<ClickBinding>* eventBindings(std::string_view name) = 0;
  // Its event names, for messages.
  virtual std::string eventNames() const = 0;
};

class Button : public Component {
 public:
  bool interactable = true;
  // Where keyboard and pad focus starts when the panel holding it shows: its safe choice
  // (resume, restart, continue, "no" on a quit question).
  bool focusFirst = false;
  // The way out of the panel holding it (resume, close, "no"): the back and pause keys press it
  // while that panel is on top.
  bool cancel = false;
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
