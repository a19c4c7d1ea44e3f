// Feeds arbitrary bytes to the loader as the scene list (scenes.json) of a content folder whose
// scenes "a", "b" and "7" exist. Every input must install or fail with a SceneError; anything
// else (a crash, another exception, a sanitizer report) is a bug.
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
  static const std::filesystem::path root = [] {
    const auto dir = fuzz::scratchDir() / "content";
    for (const char* name : {"a", "b", "7"})
      fuzz::writeFile(dir / "scenes" / (std::string(name) + ".json"), "{\"objects\": []}");
    return dir;
  }();
  fuzz::writeFile(root / "scenes.json",
                  std::string_view(reinterpret_cast<const char*>(data), size));
  engine::Engine e;
  try {
    engine::installSceneList(e, root.string());
  } catch (const engine::SceneError&) {
  } catch (const std::exception& ex) {
    fuzz::unexpected(ex);
  }
  return 0;
}
