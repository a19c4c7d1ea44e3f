// Feeds arbitrary bytes to the sound decoder (WAV, FLAC, Ogg Vorbis and whatever else the
// library recognises). Every input decodes or is refused with a reason, whatever its header
// claims.
#include <cstddef>
#include <cstdint>
#include <string>

#include "clip_file.h"
#include "fuzz_support.h"

// The Ogg Vorbis decoder under the sound library leaves its stream header behind when a file
// stops part way through it; that is the library's, not ours, and would hide any other leak.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  try {
    const auto clip = desktop::decodeClip(bytes, "fuzz.wav", error);
    if (clip && clip->sampleRate <= 0) std::abort();
    if (!clip && error.empty()) std::abort();
  } catch (const std::exception& e) {
    fuzz::unexpected(e);
  }
  return 0;
}
