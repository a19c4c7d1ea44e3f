#pragma once
// An object made inactive at a place, as a scene builds one: its bodies are made once every
// field is set and it is switched on.
#include "platform/engine/engine.h"

namespace kit_test {

inline engine::Object& inactive(engine::Engine& e, const char* name, engine::Vec3 at) {
  engine::Object& o = e.createObject(name);
  o.transform().setPosition(at);
  o.setActive(false);
  return o;
}

}  // namespace kit_test
