// Feeds arbitrary bytes to the preferences store as its file: read for a run (Prefs::readFile,
// whose only error is std::runtime_error), then opened, changed and committed as the game
// would (which never throws: failures are reported). Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fuzz_support.h"
#include "platform/engine/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = fuzz::scratchDir() / "prefs.db";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code ec;
    std::filesystem::remove(file.string() + suffix, ec);
  }
  fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    try {
      engine::Prefs::readFile(file.string());
    } catch (const std::runtime_error&) {
    }
    engine::Prefs prefs(file.string());
    for (const auto& [key, value] : prefs.entries()) prefs.hasKey(key);
    prefs.setInt("level2", 1);
    prefs.setString("lang", "en");
    prefs.deleteKey("sound");
    prefs.flush();
  } catch (const std::exception& ex) {
    fuzz::unexpected(ex);
  }
  return 0;
}
