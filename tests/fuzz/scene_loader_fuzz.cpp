// Feeds arbitrary bytes to the scene loader as a scene file. Every input must either build or
// fail with a SceneError; anything else (a crash, another exception, a sanitizer report) is a
// bug. The objects are built in staging and dropped, so no component ever runs. The engine's
// instantiate would swallow any exception, so the build catches them itself and stops on any
// kind but the loader's own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "game/registration.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/type_registry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::registerGame(engine::TypeRegistry::instance());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Engine* const scratch = new engine::Engine();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Template probe{"fuzz", [text](engine::Engine& e) -> engine::Object* {
                           try {
                             engine::buildSceneFromText(e, text, "fuzz.json", "/nonexistent");
                           } catch (const engine::SceneError&) {
                           } catch (const std::exception& ex) {
                             fuzz::unexpected(ex);
                           }
                           return nullptr;
                         }};
  scratch->instantiate(probe);
  return 0;
}
