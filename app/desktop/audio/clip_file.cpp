/*
 * Decodes sound files to 16-bit mono and writes interleaved samples as WAV, with libsndfile
 * working on memory in both directions. The path form of decodeClip reads the file under a size
 * bound and passes the bytes to the other form; writeWav encodes into a string and then writes
 * that out. Memory is the bridge: the library hands its address back to the static callbacks, so
 * it and its string must outlive the SndFile, and it is declared first for that reason.
 */
#include "clip_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/engine/files.h"

namespace desktop {
namespace {

// Long enough for any music track (an hour at 48 kHz), short enough that a compressed file
// claiming more cannot take the memory.
constexpr std::size_t kMostClipSamples = std::size_t{48000} * 3600;
// Bounds the file as stored, at 256 MiB; kMostClipSamples bounds what it decodes to.
constexpr std::uintmax_t kMostClipBytes = std::uintmax_t{256} << 20;

// A file's bytes in memory as the library's virtual I/O: read from `in`, or written into `out`.
struct Memory {
  // One of the two pointers must be set. A set `out` means writing, and bytes() then prefers it.
  const std::string* in = nullptr;
  std::string* out = nullptr;
  sf_count_t at = 0;

  static Memory& of(void* p) { return *static_cast<Memory*>(p); }
  const std::string& bytes() const { return out ? *out : *in; }
  static sf_count_t length(void* p) { return static_cast<sf_count_t>(of(p).bytes().size()); }
  static sf_count_t seek(sf_count_t offset, int whence, void* p) {
    Memory& m = of(p);
    const sf_count_t size = length(p);
    sf_count_t to = offset;
    if (whence == SEEK_CUR) to = m.at + offset;
    if (whence == SEEK_END) to = size + offset;
    // A reader may stop exactly at the end but not beyond it. A writer may go beyond, and the next
    // write fills the gap with zeros through resize.
    if (to < 0 || (!m.out && to > size)) return -1;
    return m.at = to;
  }
  static sf_count_t read(void* into, sf_count_t count, void* p) {
    Memory& m = of(p);
    // Cuts a request to what is left: with 10 bytes, the position at 8 and 4 wanted, 2 are copied.
    // At the end the answer is 0.
    const sf_count_t n =
        std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(length(p) - m.at, 0));
    std::memcpy(into, m.bytes().data() + m.at, static_cast<std::size_t>(n));
    m.at += n;
    return n;
  }
  static sf_count_t write(const void* from, sf_count_t count, void* p) {
    Memory& m = of(p);
    if (!m.out || count < 0) return 0;
    const auto at = static_cast<std::size_t>(m.at), n = static_cast<std::size_t>(count);
    // Grows the string only when needed, so going back to rewrite the header leaves the samples
    // after it in place.
    if (m.out->size() < at + n) m.out->resize(at + n);
    std::memcpy(m.out->data() + at, from, n);
    m.at += count;
    return count;
  }
  static sf_count_t tell(void* p) { return of(p).at; }
  // Filled by position, so the order must stay that of the library's struct.
  static inline SF_VIRTUAL_IO io{length, seek, read, write, tell};
};

struct SndCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFile = std::unique_ptr<SNDFILE, SndCloser>;

}  // namespace

std::optional<std::filesystem::path> findClipFile(const std::filesystem::path& resources,
                                                  std::string_view clip) {
  if (clip.empty()) return std::nullopt;
  // The order is the preference: where a clip exists in several formats, the .wav is taken.
  for (const char* ext : {".wav", ".ogg", ".flac"}) {
    std::filesystem::path p = resources / (std::string(clip) + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<DecodedClip> decodeClip(const std::filesystem::path& file, std::string& error) {
  const engine::FileRead in = engine::readWholeFile(file, kMostClipBytes);
  if (!in) {
    error = in.error;
    return std::nullopt;
  }
  return decodeClip(in.bytes, file.string(), error);
}

std::optional<DecodedClip> decodeClip(const std::string& bytes, const std::string& name,
                                      std::string& error) {
  SF_INFO info{};
  Memory memory{&bytes, nullptr, 0};
  SndFile f(sf_open_virtual(&Memory::io, SFM_READ, &info, &memory));
  if (!f) {
    error = name + ": " + sf_strerror(nullptr);
    return std::nullopt;
  }
  // Also protects the code below: at least one channel makes the division valid, and at most eight
  // keep the block at 8192 samples.
  if (info.channels < 1 || info.channels > 8 || info.samplerate <= 0 || info.frames < 0) {
    error = name + ": unsupported layout (" + std::to_string(info.channels) + " channels at " +
            std::to_string(info.samplerate) + " Hz)";
    return std::nullopt;
  }
  DecodedClip out;
  out.sampleRate = info.samplerate;
  // The header's frame count is a claim: the room kept is what the bytes could hold at most.
  const auto claimed = static_cast<std::uint64_t>(info.frames);
  // This is only a reservation. A compressed clip that decodes to more samples than it has bytes
  // still grows the vector.
  out.samples.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(claimed, bytes.size())));
  std::vector<std::int16_t> block(static_cast<std::size_t>(1024 * info.channels));
  for (;;) {
    const sf_count_t got = sf_readf_short(f.get(), block.data(), 1024);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      int sum = 0;
      for (int c = 0; c < info.channels; ++c)
        sum += block[static_cast<std::size_t>(i * info.channels + c)];
      // Mixes to mono by averaging. Eight channels sum to at most 262144 in size, well inside an
      // int, and the division rounds towards zero: 100 and -51 give 24.
      out.samples.push_back(static_cast<std::int16_t>(sum / info.channels));
    }
    // Tested after each block, so the limit is passed by 1024 samples at most before decoding
    // stops.
    if (out.samples.size() > kMostClipSamples) {
      error = name + ": longer than " + std::to_string(kMostClipSamples) + " samples";
      return std::nullopt;
    }
  }
  // The loop ends alike on the end of the data and on a failure; this tells them apart, so a
  // damaged file is not returned as a shorter clip.
  if (sf_error(f.get()) != SF_ERR_NO_ERROR) {
    error = name + ": " + sf_strerror(f.get());
    return std::nullopt;
  }
  return out;
}

bool writeWav(const std::filesystem::path& file, int sampleRate, int channels,
              const std::vector<std::int16_t>& interleaved, std::string& error) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // Made in memory and written in one checked piece, so a full disk is an error, not a short
  // file that looks whole.
  std::string bytes;
  {
    Memory memory{nullptr, &bytes, 0};
    SndFile f(sf_open_virtual(&Memory::io, SFM_WRITE, &info, &memory));
    if (!f) {
      error = file.string() + ": " + sf_strerror(nullptr);
      return false;
    }
    // Counts whole frames, so 7 samples in 2 channels make 3 frames and the last sample is left
    // out.
    const auto frames =
        static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
    if (sf_writef_short(f.get(), interleaved.data(), frames) != frames) {
      error = file.string() + ": " + sf_strerror(f.get());
      return false;
    }
  }
  // Must stay after the block: closing the SndFile there completes the WAV header in `bytes`.
  return engine::writeWholeFile(file, bytes, error);
}

}  // namespace desktop
