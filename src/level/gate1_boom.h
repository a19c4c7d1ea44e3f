#pragma once
// A gate opened by blowing up a bomb: the player walking up shows the instructions and brings
// the bomb out; once the bomb's hit points are gone the bomb disappears after 1.5 s and the
// gate starts opening after 0.1 s.
#include "platform/engine/component.h"
#include "platform/engine/widgets/image.h"

namespace game {

class gate1boom : public engine::Component {
 public:
  engine::Ref<engine::Object> boom;           // the bomb; carries the explosive
  engine::Ref<engine::Object> particlestart;  // marker effect until the player arrives
  engine::Ref<engine::Object> bomb;           // its animator opens the gate
  engine::Ref<engine::Object> bombcollider;   // its box collider goes off with the blast
  engine::Ref<engine::Object> instructionpanal;
  engine::Ref<engine::Object> instructionpanaltextdoor;
  engine::Ref<engine::Object> instructionpanalpopup;  // hidden when the player arrives
  engine::Ref<engine::Image> bar;                     // scene data; nothing reads it

  void onTriggerEnter(engine::Collider& other) override;
  void update() override;
  engine::Routine WAit_();
  engine::Routine WAitforgate();

 private:
  bool blasted_ = false;  // the blast's waits are started once
};

}  // namespace game
