// Build settings: a flat JSON object read once per engine; a missing or broken file reports
// once and reads as defaults.
#include "platform/settings/build_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/engine.h"

namespace fs = std::filesystem;

namespace {

// Feeds BuildSettings::parse literal JSON, then asks buildSettings for the settings of engines
// whose contentRoot is a path that should not exist and the repository's own content. parse
// returns a settings object even for a bad document and puts the complaint in its error argument,
// which stays empty on success. Problems with the file show up as lines in the engine's log, so
// the last two tests count those.
TEST(BuildSettings, ReadsEachKindAndFallsBackOnAbsentOrMismatchedKeys) {
  std::string error;
  auto s =
      settings::BuildSettings::parse(R"({"page": "https://x", "reset": true, "n": 2.5})", error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(s.getString("page"), "https://x");
  EXPECT_TRUE(s.getBool("reset"));
  EXPECT_EQ(s.getNumber("n"), 2.5);
  EXPECT_EQ(s.getString("reset", "def"), "def");  // a bool is not a string
  EXPECT_FALSE(s.getBool("absent"));
}

TEST(BuildSettings, ABadDocumentSaysWhatIsWrong) {
  std::string error;
  settings::BuildSettings::parse("[1, 2]", error);
  EXPECT_EQ(error, "expected one JSON object");
  // Cleared so that the next check sees only what the second parse writes.
  error.clear();
  auto s = settings::BuildSettings::parse(R"({"a": "ok", "b": [1]})", error);
  EXPECT_EQ(error, "\"b\": expected a string, number or bool");
  // The bad value of "b" does not discard "a", which was read before it.
  EXPECT_EQ(s.getString("a"), "ok");
}

TEST(BuildSettings, AMissingFileIsReportedOnceAndReadsAsDefaults) {
  engine::EngineSettings es;
  es.contentRoot = (fs::temp_directory_path() / "campaign-no-such-content").string();
  engine::Engine e(es);
  EXPECT_EQ(settings::buildSettings(e).getString("storePage"), "");
  // A second request must add no second complaint; the single log line has to cover both calls.
  settings::buildSettings(e);
  EXPECT_EQ(e.logLines().size(), 1u);
}

TEST(BuildSettings, TheShippedContentNamesTheThreePages) {
  engine::EngineSettings es;
  es.contentRoot = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  engine::Engine e(es);
  const auto& s = settings::buildSettings(e);
  for (const char* key : {"storePage", "developerPage", "privacyPage"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(s.getString(key).empty());
  }
  EXPECT_TRUE(e.logLines().empty());
}

}  // namespace
