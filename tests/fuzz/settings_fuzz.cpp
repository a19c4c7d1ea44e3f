// Feeds arbitrary bytes to the build settings parser (settings.json). What is wrong goes to the
// error text; nothing may crash or throw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/settings/build_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    std::string error;
    const settings::BuildSettings s = settings::BuildSettings::parse(text, error);
    for (const char* key : {"storePage", "privacyPage", "isTest", "rate"}) {
      s.getString(key);
      s.getBool(key);
      s.getNumber(key);
    }
  } catch (const std::exception& ex) {
    fuzz::unexpected(ex);
  }
  return 0;
}
