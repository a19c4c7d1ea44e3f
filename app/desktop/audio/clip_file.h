#pragma once
// Sound files: finding a clip's file under the content's resources and decoding it to 16-bit
// mono samples (stereo files are mixed down: every clip may be placed in the world).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct DecodedClip {
  int sampleRate = 0;
  std::vector<std::int16_t> samples;
};

// <resources>/<clip>.wav, .ogg or .flac, the first that exists; nothing when none does.
std::optional<std::filesystem::path> findClipFile(const std::filesystem::path& resources,
                                                  std::string_view clip);

// Nothing, with `error` saying what is wrong with which file, when it cannot be read. Only a
// regular file of bounded size is opened; the samples kept are the ones really there, however
// many the header claims.
std::optional<DecodedClip> decodeClip(const std::filesystem::path& file, std::string& error);
// The same from a file's bytes; `name` is what the error calls it.
std::optional<DecodedClip> decodeClip(const std::string& bytes, const std::string& name,
                                      std::string& error);

// Writes interleaved 16-bit samples as a WAV file; false with `error` on failure.
bool writeWav(const std::filesystem::path& file, int sampleRate, int channels,
              const std::vector<std::int16_t>& interleaved, std::string& error);

}  // namespace desktop
