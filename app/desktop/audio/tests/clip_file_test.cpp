// Sound files: a file that lies about its length gives the samples it really holds, and a file
// that is not a regular one is refused without blocking.
#include "clip_file.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace desktop {
namespace {

namespace fs = std::filesystem;

fs::path flacOf(const std::string& name, int frames) {
  const fs::path file = fs::path(testing::TempDir()) / name;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(i * 37 % 2000);
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  EXPECT_TRUE(f) << sf_strerror(nullptr);
  sf_writef_short(f, samples.data(), frames);
  sf_close(f);
  return file;
}

TEST(ClipFile, AHeaderClaimingMoreSamplesThanThereAreGivesThoseThereAre) {
  const fs::path file = flacOf("liar.flac", 4000);
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
  }
  // The stream header's 36-bit sample count (after the rate, channels and bit depth) all ones:
  // some 68 billion samples claimed.
  ASSERT_EQ(bytes.substr(0, 4), "fLaC");
  bytes[21] = static_cast<char>(static_cast<unsigned char>(bytes[21]) | 0x0f);
  for (std::size_t i = 22; i < 26; ++i) bytes[i] = '\xff';
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  std::string error;
  const auto clip = decodeClip(file, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_EQ(clip->samples.size(), 4000u);
  EXPECT_EQ(clip->samples[37], 37 * 37 % 2000);
}

TEST(ClipFile, WhatIsNotARegularFileIsRefusedAtOnce) {
  const fs::path fifo = fs::path(testing::TempDir()) / "pipe.wav";
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = fs::path(testing::TempDir()) / "zero.wav";
  fs::remove(zero);
  fs::create_symlink("/dev/zero", zero);
  for (const fs::path& file : {fifo, zero}) {
    SCOPED_TRACE(file.string());
    std::string error;
    EXPECT_FALSE(decodeClip(file, error));
    EXPECT_NE(error.find(file.string() + ": is not a regular file"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace desktop
