// wav-levels: the loudness of a stereo WAV file (a sound capture of the desktop), per channel,
// over a stretch of time, and for a stereo file its integrated and loudest momentary loudness
// (LUFS); optionally fails when the level is outside given bounds.
#include <sndfile.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

#include "loudness.h"

namespace {

// The logarithm of zero is minus infinity, so silence gets a floor of -200 instead. A full-scale
// sine has an RMS of about 0.707 and reads about -3 dB.
double decibels(double rms) {
  return rms > 0 ? 20 * std::log10(rms) : -200;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  // The default end lies far past a real recording and is cut to the file's length below. Silence
  // gives exactly -200, which still passes the default minimum because the bounds are inclusive.
  double from = 0, to = 1e9, minDb = -200, maxDb = 0;
  CLI::App app{"Prints the RMS level (dBFS) of each channel of a WAV file."};
  app.add_option("file", file, "WAV file")->required()->check(CLI::ExistingFile);
  app.add_option("--from", from, "start, seconds")->capture_default_str();
  app.add_option("--to", to, "end, seconds");
  app.add_option("--min-db", minDb, "fail when the louder channel is quieter than this");
  app.add_option("--max-db", maxDb, "fail when the louder channel is louder than this");
  CLI11_PARSE(app, argc, argv);

  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) {
    std::cerr << file << ": " << sf_strerror(nullptr) << "\n";
    return 2;
  }
  // Samples are interleaved: channel c of frame i sits at i * channels + c.
  std::vector<double> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_double(f, samples.data(), info.frames);
  sf_close(f);
  // A negative start counts as the beginning of the file.
  const auto first = static_cast<sf_count_t>(std::max(0.0, from) * info.samplerate);
  const auto last =
      std::min<sf_count_t>(info.frames, static_cast<sf_count_t>(to * info.samplerate));
  std::vector<double> sum(static_cast<std::size_t>(info.channels), 0.0);
  for (sf_count_t i = first; i < last; ++i)
    for (int c = 0; c < info.channels; ++c) {
      const double s = samples[static_cast<std::size_t>(i * info.channels + c)];
      sum[static_cast<std::size_t>(c)] += s * s;
    }
  // At least 1, so an empty stretch divides zero by one and reads as silence rather than NaN.
  const double n = static_cast<double>(std::max<sf_count_t>(1, last - first));
  double loudest = -200;
  for (int c = 0; c < info.channels; ++c) {
    const double db = decibels(std::sqrt(sum[static_cast<std::size_t>(c)] / n));
    loudest = std::max(loudest, db);
    std::cout << (c == 0 ? "" : " ") << "ch" << c << "=" << db;
  }
  if (info.channels == 2 && last > first) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>((last - first) * 2));
    // Full scale 1.0 times 32768 is one more than a 16-bit sample can hold, so it is held to
    // 32767. The offset first * 2 skips two samples for each frame before the stretch.
    for (std::size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<std::int16_t>(std::clamp(
          samples[static_cast<std::size_t>(first * 2) + i] * 32768.0, -32768.0, 32767.0));
    desktop::LoudnessMeter meter(info.samplerate);
    meter.add(pcm.data(), static_cast<int>(last - first));
    std::cout << " lufs=" << meter.integrated() << " momentary_max=" << meter.momentaryMax();
  }
  std::cout << " seconds=" << static_cast<double>(last - first) / info.samplerate << "\n";
  // Judged by the louder channel, so one silent channel does not fail the file. Exit code 1 means
  // out of bounds, while 2 means the file could not be opened.
  if (loudest < minDb || loudest > maxDb) {
    std::cerr << file << ": level " << loudest << " dB outside [" << minDb << ", " << maxDb
              << "]\n";
    return 1;
  }
  return 0;
}
