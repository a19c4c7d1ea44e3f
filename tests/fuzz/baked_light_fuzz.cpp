// Feeds arbitrary bytes to the baked light reader, passing the fingerprint the bytes hold (a
// fuzzer would not guess it). A grid that loads has exactly the cells it states and can be read
// anywhere; anything else is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "baked_light.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::uint64_t fingerprint = 0;
  if (size >= 16) std::memcpy(&fingerprint, data + 8, sizeof fingerprint);
  std::string error;
  try {
    const auto light = desktop::loadBakedLight(bytes, fingerprint, error);
    if (!light) {
      if (error.empty()) std::abort();
      return 0;
    }
    const std::size_t cells = light->cells();
    if (light->sunSky.size() != 2 * cells) std::abort();
    if (!light->lamps.empty() && light->lamps.size() != 3 * cells) std::abort();
    if (light->lampWays.size() != light->lamps.size()) std::abort();
    const glm::vec3 far = light->origin + glm::vec3(light->size) * light->cell;
    for (const glm::vec3 p : {light->origin, far, (light->origin + far) * 0.5f, far * 2.0f})
      light->sample(p);
  } catch (const std::exception& e) {
    fuzz::unexpected(e);
  }
  return 0;
}
