#pragma once
// A scroll view: drags move its content horizontally and are passed, as events, to every
// component on the same object that handles drags.
#include "platform/engine/type_registry.h"

namespace engine {

// Components that want drag events of the scroll view on their object derive from this too.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onBeginDrag() {}
  virtual void onDrag() {}
  virtual void onEndDrag() {}
};

enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component {
 public:
  Ref<Object> content;
  MovementType movementType = MovementType::Elastic;
  bool horizontal = true;
  bool vertical = false;

  // Driven by the front-end or the runner.
  void beginDrag();
  void drag(float dx);
  void endDrag();
  bool dragging() const { return dragging_; }

 private:
  template <class Fn>
  void notify(Fn fn);
  bool dragging_ = false;
};

}  // namespace engine
