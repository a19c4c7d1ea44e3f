// The test programs' main: registers the game's component types (which brings in the engine's
// and the kits') before any test builds a scene, then runs the tests.
#include <gtest/gtest.h>

#include "game/registration.h"
#include "platform/engine/type_registry.h"

int main(int argc, char** argv) {
  game::registerGame(engine::TypeRegistry::instance());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
