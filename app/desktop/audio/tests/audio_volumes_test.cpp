/*
 * Checks volume settings on their way to and from JSON, and read from a settings file. The first
 * tests parse values in memory; the fixture's tests write a small settings.json into a temporary
 * folder and read it back. A problem is reported as text in `error` while the volumes stay usable,
 * with 1 for what could not be read, though a JSON array yields no volumes.
 */
#include "audio_volumes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace desktop {
namespace {

TEST(AudioVolumesTest, RoundTripsThroughJsonAndKeepsDefaultsForAbsentKeys) {
  std::string error;
  auto v = volumesFromJson(volumesToJson({0.5f, 0.25f, 0}), error);
  ASSERT_TRUE(v) << error;
  // Exact comparison works because 0.5, 0.25 and 0 have exact binary forms.
  EXPECT_EQ(v->master, 0.5f);
  EXPECT_EQ(v->effects, 0.25f);
  EXPECT_EQ(v->music, 0);
  v = volumesFromJson(nlohmann::json{{"music", 0.5}}, error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(v->master, 1);
  EXPECT_EQ(v->music, 0.5f);
}

// A bad value is named and costs only itself.
TEST(AudioVolumesTest, ABadValueIsNamedAndTheOthersStay) {
  struct Case {
    nlohmann::json j;
    const char* names;
  } cases[] = {{{{"master", 1.5}, {"music", 0.5}}, "\"master\""},
               {{{"effects", -0.1}, {"music", 0.5}}, "\"effects\""},
               {{{"music", "loud"}, {"master", 0.5}}, "\"music\""}};
  for (const Case& c : cases) {
    std::string error;
    const std::optional<AudioVolumes> v = volumesFromJson(c.j, error);
    ASSERT_TRUE(v) << c.j.dump();
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
    // 0.5 + 1 + 1 = 2.5; accepting 1.5 for master would give 1.5 + 1 + 0.5 = 3.
    EXPECT_EQ(v->effects + v->master + v->music, 2.5f)
        << "one 0.5 kept, the bad one and the absent one 1";
  }
  std::string error;
  EXPECT_FALSE(volumesFromJson(nlohmann::json::array(), error));
  EXPECT_NE(error.find("not an object"), std::string::npos) << error;
}

class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps simultaneous runs out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("volumes-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path write(const std::string& text) {
    auto p = dir_ / "settings.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned; a second call replaces the first text.
    std::ofstream(p) << text;
    return p;
  }
  std::filesystem::path dir_;
};

TEST_F(SettingsFileTest, ReadsTheVolumeObjectAndLeavesOtherSettingsAlone) {
  std::string error;
  AudioVolumes v = readVolumes(write(R"({"fullscreen": true, "volume": {"master": 0.3}})"), error);
  EXPECT_EQ(error, "");
  EXPECT_FLOAT_EQ(v.master, 0.3f);
  EXPECT_EQ(v.effects, 1);
}

TEST_F(SettingsFileTest, MissingFileGivesDefaultsQuietlyAndBrokenOnesSayWhere) {
  std::string error;
  AudioVolumes v = readVolumes(dir_ / "absent.json", error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(v.master, 1);
  const auto broken = write("{ volume");
  v = readVolumes(broken, error);
  EXPECT_NE(error.find(broken.string()), std::string::npos) << error;
  EXPECT_EQ(v.master, 1);
  // Drops the broken file's message, so the name found next comes from this read.
  error.clear();
  v = readVolumes(write(R"({"volume": {"music": 9}})"), error);
  EXPECT_NE(error.find("\"music\""), std::string::npos) << error;
  EXPECT_EQ(v.music, 1);
}

}  // namespace
}  // namespace desktop
