// Feeds arbitrary bytes to the terrain's heightmap reader (16-bit PGM). A refusal goes to the
// error text; nothing may crash or throw, and what is read must be a whole grid whose heights
// every query can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/engine/heightfield.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    std::string error;
    const auto f = engine::Heightfield::fromPgm(bytes, 40, 6, 30, error);
    if (!f) return 0;
    if (f->heights.size() !=
        static_cast<std::size_t>(f->columns) * static_cast<std::size_t>(f->rows))
      __builtin_trap();
    for (const float x : {-25.0f, -3.3f, 0.0f, 19.9f, 20.0f, 80.0f}) {
      const float h = f->heightAt(x, x * 0.7f);
      if (!std::isfinite(h) || h < -1e-3f || h > 6.001f) __builtin_trap();
      if (!std::isfinite(f->slopeAt(x, -x))) __builtin_trap();
    }
  } catch (const std::exception& ex) {
    fuzz::unexpected(ex);
  }
  return 0;
}
