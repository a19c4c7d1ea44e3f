#pragma once
// A class-wide value that lives per engine: the game's single instances (`Constant::instance`,
// `RewardController::Instance` …) keep their meaning for the game's code, but two engines in
// one process each have their own. Declared as a static member, used with the engine:
//
//   static engine::EngineLocal<engine::Ref<Constant>> instance;   // in the class
//   if (!instance(engine())) instance(engine()) = this;
//
// Each engine holds the value, created value-initialized on first use, until it is destroyed.
#include "platform/engine/engine.h"

namespace engine {

template <class T>
class EngineLocal {
 public:
  T& operator()(const Engine& e) const { return e.local<T>(this); }
};

}  // namespace engine
