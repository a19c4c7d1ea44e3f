// Feeds arbitrary bytes to the loader as a shared template (templates/T.json), placed by a scene
// as an instance and named by a template field. Every input must build or fail with a
// SceneError. The engine's instantiate would swallow any exception, so the build catches them
// itself and stops on any other kind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "game/registration.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/type_registry.h"

namespace {

constexpr std::string_view kScene = R"({"objects": [
  {"instance": "T", "name": "Placed"},
  {"name": "Barrel", "components": [{"type": "Explosive", "fields": {"explosionEffect": "T"}}]}
]})";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::registerGame(engine::TypeRegistry::instance());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Engine* const scratch = new engine::Engine();
  static const std::filesystem::path root = fuzz::scratchDir() / "content";
  fuzz::writeFile(root / "templates" / "T.json",
                  std::string_view(reinterpret_cast<const char*>(data), size));
  engine::Template probe{"fuzz", [](engine::Engine& e) -> engine::Object* {
                           try {
                             engine::buildSceneFromText(e, kScene, "fuzz.json", root.string());
                           } catch (const engine::SceneError&) {
                           } catch (const std::exception& ex) {
                             fuzz::unexpected(ex);
                           }
                           return nullptr;
                         }};
  scratch->instantiate(probe);
  return 0;
}
