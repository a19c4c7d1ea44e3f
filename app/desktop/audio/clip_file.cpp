/*
 * Finds sound files and moves samples between them and memory through libsndfile. A clip name
 * becomes a path in findClipFile, and decodeClip reads that path in blocks, averaging the channels
 * into one. writeWav goes the other way and keeps the channels interleaved. Both hold the file in
 * a SndFile, which closes it on every return path.
 */
#include "clip_file.h"

#include <sndfile.h>

#include <memory>

namespace desktop {
namespace {

// unique_ptr calls the deleter only for a non-null handle, so a failed open never reaches
// sf_close.
struct SndCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFile = std::unique_ptr<SNDFILE, SndCloser>;

}  // namespace

std::optional<std::filesystem::path> findClipFile(const std::filesystem::path& resources,
                                                  std::string_view clip) {
  if (clip.empty()) return std::nullopt;
  for (const char* ext : {".wav", ".ogg", ".flac"}) {
    std::filesystem::path p = resources / (std::string(clip) + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<DecodedClip> decodeClip(const std::filesystem::path& file, std::string& error) {
  SF_INFO info{};
  SndFile f(sf_open(file.c_str(), SFM_READ, &info));
  // With no handle to ask, sf_strerror(nullptr) gives the reason the open failed.
  if (!f) {
    error = file.string() + ": " + sf_strerror(nullptr);
    return std::nullopt;
  }
  if (info.channels < 1 || info.channels > 8 || info.samplerate <= 0 || info.frames < 0) {
    error = file.string() + ": unsupported layout (" + std::to_string(info.channels) +
            " channels at " + std::to_string(info.samplerate) + " Hz)";
    return std::nullopt;
  }
  DecodedClip out;
  out.sampleRate = info.samplerate;
  out.samples.reserve(static_cast<std::size_t>(info.frames));
  // libsndfile counts in frames, one sample per channel, so 1024 stereo frames need 2048 entries.
  std::vector<std::int16_t> block(static_cast<std::size_t>(1024 * info.channels));
  for (;;) {
    const sf_count_t got = sf_readf_short(f.get(), block.data(), 1024);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      // The sum is an int because several 16-bit samples can exceed 16 bits: 30000 and 20000 add
      // to 50000, then average to 25000.
      int sum = 0;
      for (int c = 0; c < info.channels; ++c)
        sum += block[static_cast<std::size_t>(i * info.channels + c)];
      out.samples.push_back(static_cast<std::int16_t>(sum / info.channels));
    }
  }
  return out;
}

bool writeWav(const std::filesystem::path& file, int sampleRate, int channels,
              const std::vector<std::int16_t>& interleaved, std::string& error) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SndFile f(sf_open(file.c_str(), SFM_WRITE, &info));
  if (!f) {
    error = file.string() + ": " + sf_strerror(nullptr);
    return false;
  }
  // channels must be above 0. Samples that do not fill a last frame are left out: 7 stereo samples
  // give 3 frames.
  const auto frames =
      static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
  if (sf_writef_short(f.get(), interleaved.data(), frames) != frames) {
    error = file.string() + ": " + sf_strerror(f.get());
    return false;
  }
  return true;
}

}  // namespace desktop
