#pragma once
// Holds a level's references to its enemies, villain, player, panels and gameplay object. Its
// only behaviour is a freeze one second after something in the scene starts DoCheck.
#include "platform/engine/component.h"
#include "platform/engine/type_registry.h"

namespace game {

class civilliancontroller : public engine::Component {
 public:
  engine::Ref<engine::Object> zombie1;
  engine::Ref<engine::Object> zombie2;
  engine::Ref<engine::Object> zombie3;
  engine::Ref<engine::Object> zombie4;
  engine::Ref<engine::Object> zombie5;
  engine::Ref<engine::Object> villan;
  engine::Ref<engine::Object> playermain;
  engine::Ref<engine::Object> scripts;  // gameplay object: the only one read
  engine::Ref<engine::Object> levelfailed;
  engine::Ref<engine::Object> onscreen;
  engine::Ref<engine::Object> textdeath;
  engine::Ref<engine::Object> levelCleared;

  static void reflect(engine::TypeBuilder<civilliancontroller>& t);

 private:
  engine::Routine DoCheck();
};

}  // namespace game
