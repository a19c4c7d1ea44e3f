// The benchmark programs' main: registers the game's component types before any benchmark
// builds a scene.
#include <benchmark/benchmark.h>

#include "game/registration.h"
#include "platform/engine/type_registry.h"

int main(int argc, char** argv) {
  game::registerGame(engine::TypeRegistry::instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
