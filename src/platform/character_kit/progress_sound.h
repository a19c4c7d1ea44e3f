#pragma once
// The sound of a bar filling (a hack in progress): a tick each time `bar` passes another of
// `steps` equal parts on its way up, and `doneSound` once it is full. A bar that empties again
// starts counting from nothing. The done sound also plays when this object goes inactive with
// the bar full, as the component that fills a bar may switch its own object off at that moment.
#include "platform/engine/asset.h"
#include "platform/engine/engine.h"
#include "platform/engine/widgets/image.h"

namespace kit {

class ProgressSound : public engine::Component {
 public:
  engine::Ref<engine::Image> bar;
  int steps = 10;
  engine::AudioClip tickSound{"world/hack_progress"};
  engine::AudioClip doneSound{"world/hack_done"};

  void update() override;
  void onDisable() override;

 private:
  void follow(float fill);
  int reached_ = 0;  // parts passed so far
  bool done_ = false;
};

}  // namespace kit
