// Feeds arbitrary bytes to the picture decoder. Every input decodes to rows of exactly the size
// it states or is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  try {
    const auto p = desktop::decodePicture(bytes, "fuzz.png", error);
    if (p && p->rgba.size() != static_cast<std::size_t>(p->width) * p->height * 4) std::abort();
    if (!p && error.empty()) std::abort();
  } catch (const std::exception& e) {
    fuzz::unexpected(e);
  }
  return 0;
}
