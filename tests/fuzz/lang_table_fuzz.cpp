// Feeds arbitrary bytes to the localization manager as its table (My/lang). A bad line is
// reported and the rest loads; nothing may crash or throw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "game/registration.h"
#include "localization/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::registerGame(engine::TypeRegistry::instance());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path root = fuzz::scratchDir() / "content";
  fuzz::writeFile(root / "resources" / "My" / "lang.txt",
                  std::string_view(reinterpret_cast<const char*>(data), size));
  engine::EngineSettings settings;
  settings.contentRoot = root.string();
  engine::Engine e(settings);
  try {
    game::LocalizationManager& table = game::LocalizationManager::GetInstance(e);
    for (const char* key : {"", "play", "k"}) table.GetValue(key);
    table.setLang(std::string(game::LocalizationManager::english));
    for (const char* key : {"", "play", "k"}) table.GetValue(key);
  } catch (const std::exception& ex) {
    fuzz::unexpected(ex);
  }
  return 0;
}
