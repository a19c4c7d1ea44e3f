// Building the tables from "My/lang", lookups in the live language, and the stored language.
#include "localization/localization_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "host/constant.h"
#include "localization/table_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/host/scripted_host.h"

using namespace game;

namespace {

// Exercises the language manager from table text to looked-up value, and the choice of the
// starting language. Tests write a table, build an engine on its folder and call GetInstance,
// which loads the table and settles the language on its first call for that engine. Whatever
// should influence that, such as a stored "lang" or a Constant bridge, therefore has to be in
// place before the call. The helper here turns a null result into "<null>", which keeps a missing
// key apart from an entry whose text is empty.
std::string valueOr(const std::string* v, const char* absent = "<null>") {
  return v ? *v : absent;
}

// Compares whole lines, not parts of them, so a change in a message's wording or line number fails
// the tests that use it.
bool logHas(const engine::Engine& e, const std::string& line) {
  const auto& lines = e.logLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// An expected "" means the key exists with an empty text, while "<null>" means there is no such
// key.
struct LookupCase {
  const char* table;
  const char* key;
  const char* zh;  // "<null>" when absent
  const char* en;
};

class LookupTest : public ::testing::TestWithParam<LookupCase> {};

// Nothing is trimmed and every "=" separates, so blanks and carriage returns stay in the texts.
TEST_P(LookupTest, GivesTheFieldOfTheLiveLanguage) {
  const LookupCase& c = GetParam();
  TableFixture fixture(c.table);
  engine::Engine e(fixture.settings());
  LocalizationManager& m = LocalizationManager::GetInstance(e);
  // Both languages are read from one manager, which shows that a switch needs no reload of the
  // table.
  m.setLang("zh");
  EXPECT_EQ(valueOr(m.GetValue(c.key)), c.zh);
  m.setLang("en");
  EXPECT_EQ(valueOr(m.GetValue(c.key)), c.en);
}

// Keys match exactly, including case and blanks. Fields after the third are dropped, so
// "a=甲=A=extra=more" still gives "A", and "a==" splits into "a", "" and "", a complete entry with
// two empty texts. The lookup of "" after a final line feed gives null because no empty entry is
// made behind that line feed.
INSTANTIATE_TEST_SUITE_P(
    Table, LookupTest,
    ::testing::Values(LookupCase{"play=开始=Play\nback=返回=Back", "back", "返回", "Back"},
                      // Carriage-return line ends: the English text keeps the CR, the Chinese text
                      // does not, and the last line has none.
                      LookupCase{"play=开始=Play\r\nback=返回=Back", "play", "开始", "Play\r"},
                      LookupCase{"play=开始=Play\r\nback=返回=Back", "back", "返回", "Back"},
                      // A final line feed ends the last entry; with CR line ends, the CR stays.
                      LookupCase{"play=开始=Play\nback=返回=Back\n", "back", "返回", "Back"},
                      LookupCase{"play=开始=Play\r\nback=返回=Back\r\n", "back", "返回", "Back\r"},
                      LookupCase{"play=开始=Play\n", "", "<null>", "<null>"},
                      LookupCase{" play = 开始 = Play ", " play ", " 开始 ", " Play "},
                      LookupCase{"play=开始=Play", " play", "<null>", "<null>"},
                      LookupCase{"Play=开始=Play", "play", "<null>", "<null>"},
                      LookupCase{" =空白=Blank", " ", "空白", "Blank"},
                      LookupCase{"a=甲=A=extra=more", "a", "甲", "A"},
                      LookupCase{"a==", "a", "", ""}));

TEST(LocalizationManager, ReportsBadLinesAndKeepsLoading) {
  TableFixture fixture("title=标题=Title\nshort=短\nlonely\ntitle=另一个=Other\n\nlast=最后=Last");
  engine::Engine e(fixture.settings());
  LocalizationManager& m = LocalizationManager::GetInstance(e);

  EXPECT_TRUE(logHas(
      e, "My/lang line 2: 2 of 3 fields (key=Chinese=English); the missing texts are empty"));
  EXPECT_TRUE(logHas(
      e, "My/lang line 3: 1 of 3 fields (key=Chinese=English); the missing texts are empty"));
  EXPECT_TRUE(logHas(e, "My/lang line 4: key \"title\" repeats line 1; the first entry is kept"));
  // An empty line counts as one field, the empty key, and not as zero fields.
  EXPECT_TRUE(logHas(
      e, "My/lang line 5: 1 of 3 fields (key=Chinese=English); the missing texts are empty"));

  m.setLang("zh");
  EXPECT_EQ(valueOr(m.GetValue("title")), "标题");
  EXPECT_EQ(valueOr(m.GetValue("short")), "短");
  // The key was loaded although its texts were missing, hence an empty text and not "<null>".
  EXPECT_EQ(valueOr(m.GetValue("lonely")), "");
  EXPECT_EQ(valueOr(m.GetValue("last")), "最后");
  m.setLang("en");
  EXPECT_EQ(valueOr(m.GetValue("title")), "Title");
  EXPECT_EQ(valueOr(m.GetValue("short")), "");
  EXPECT_EQ(valueOr(m.GetValue("last")), "Last");
}

TEST(LocalizationManager, AWellFormedTableLogsNothing) {
  for (const char* table : {"a=甲=A\nb=乙=B", "a=甲=A\nb=乙=B\n"}) {
    SCOPED_TRACE(table);
    TableFixture fixture(table);
    engine::Engine e(fixture.settings());
    // With a language stored, the manager does not log its line about the missing bridge, so what
    // remains in the log comes from the table alone.
    e.prefs().setString("lang", "zh");
    LocalizationManager::GetInstance(e);
    // The streamed front() is evaluated only when the expectation fails, that is, when the log has
    // at least one line.
    EXPECT_TRUE(e.logLines().empty()) << e.logLines().front();
  }
}

// Only one final line feed ends the last entry: an empty line before it is still reported.
TEST(LocalizationManager, AnEmptyLineBeforeTheFinalLineFeedIsStillReported) {
  TableFixture fixture("a=甲=A\n\n");
  engine::Engine e(fixture.settings());
  e.prefs().setString("lang", "zh");
  LocalizationManager::GetInstance(e);
  EXPECT_EQ(e.logLines(), (std::deque<std::string>{"My/lang line 2: 1 of 3 fields "
                                                   "(key=Chinese=English); the missing texts "
                                                   "are empty"}));
}

TEST(LocalizationManager, WithoutABridgeTheFirstLaunchIsChinese) {
  TableFixture fixture("a=甲=A");
  engine::Engine e(fixture.settings());
  EXPECT_EQ(LocalizationManager::GetInstance(e).language, "zh");
  // The fallback is written to the store as well, so the next launch finds a stored language.
  EXPECT_EQ(e.prefs().getString("lang"), "zh");
  EXPECT_TRUE(
      logHas(e, "LocalizationManager: no Constant bridge is registered; the language is zh"));
}

TEST(LocalizationManager, AMissingTableLeavesEveryTextAbsent) {
  TableFixture fixture("a=甲=A");
  engine::EngineSettings s = fixture.settings();
  // This folder does not exist, so the table cannot be read. The manager is still created, and
  // lookups return null.
  s.contentRoot += "/nowhere";
  engine::Engine e(s);
  e.prefs().setString("lang", "zh");
  EXPECT_EQ(LocalizationManager::GetInstance(e).GetValue("a"), nullptr);
  EXPECT_EQ(e.logLines().size(), 1u);
}

TEST(LocalizationManager, IsBuiltOncePerRun) {
  TableFixture fixture("a=甲=A");
  engine::Engine e(fixture.settings());
  LocalizationManager& first = LocalizationManager::GetInstance(e);
  // The file changes after the first manager was built. That manager keeps its texts, and the new
  // ones appear only in the manager of another engine.
  fixture.rewrite("a=乙=B");
  EXPECT_EQ(&LocalizationManager::GetInstance(e), &first);
  EXPECT_EQ(valueOr(first.GetValue("a")), "甲");

  engine::Engine nextRun(fixture.settings());
  EXPECT_EQ(valueOr(LocalizationManager::GetInstance(nextRun).GetValue("a")), "乙");
}

TEST(LocalizationManager, AnyLanguageButChineseReadsEnglish) {
  TableFixture fixture("a=甲=A");
  engine::Engine e(fixture.settings());
  LocalizationManager& m = LocalizationManager::GetInstance(e);
  // The comparison with "zh" is exact: "ZH" and "zh " count as other languages and read the
  // English field. The name is kept and stored as given, even when empty.
  for (const char* lan : {"fr", "", "ZH", "zh "}) {
    m.setLang(lan);
    EXPECT_EQ(m.language, lan);
    // The default "<unset>" tells a stored empty string from a key that was never stored.
    EXPECT_EQ(e.prefs().getString("lang", "<unset>"), lan);
    EXPECT_EQ(valueOr(m.GetValue("a")), "A") << "language \"" << lan << "\"";
  }
}

TEST(LocalizationManager, AStoredLanguageSurvivesCreation) {
  TableFixture fixture("a=甲=A");
  for (const char* stored : {"en", "zh", "fr"}) {
    // Each value needs a new engine, since a manager that already exists would not read the stored
    // language again.
    engine::Engine e(fixture.settings());
    e.prefs().setString("lang", stored);
    LocalizationManager& m = LocalizationManager::GetInstance(e);
    EXPECT_EQ(m.language, stored);
    EXPECT_EQ(e.prefs().getString("lang"), stored);
  }
}

// Later writers of "lang" reach the live language only through setLang.
TEST(LocalizationManager, LaterStoreWritesDoNotChangeTheLiveLanguage) {
  TableFixture fixture("a=甲=A");
  engine::Engine e(fixture.settings());
  LocalizationManager& m = LocalizationManager::GetInstance(e);
  e.prefs().setString("lang", "en");
  EXPECT_EQ(LocalizationManager::GetInstance(e).language, "zh");
  EXPECT_EQ(valueOr(m.GetValue("a")), "甲");
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct ChannelCase {
  const char* name;
  Constant::Mode mode;
  const char* channel;  // the stored sChannel, or the host's answer on Android
  const char* language;
};

class FirstLaunchTest : public ::testing::TestWithParam<ChannelCase> {};

// With no stored "lang" the channel decides; the result is stored.
TEST_P(FirstLaunchTest, TakesTheChannelDefault) {
  const ChannelCase& c = GetParam();
  TableFixture fixture("a=甲=A");
  engine::Engine e(fixture.settings());
  Constant& bridge = e.createObject("Constant").addComponent<Constant>();
  bridge.isTest = c.mode == Constant::Mode::Test;
  bridge.sChannel = c.channel;
  // On Android the answer comes from the host service, so the platform and the scripted host are
  // set up before the manager is first requested.
  if (c.mode == Constant::Mode::Android) {
    e.setPlatform(engine::RuntimePlatform::Android);
    auto host = std::make_shared<host::ScriptedHost>(e);
    host->answers().channel = std::string(c.channel);
    e.setService<host::HostActivity>(host);
  }
  // Stops the case if the setup gave another mode, because the language checked below would then
  // come from the wrong branch.
  ASSERT_EQ(bridge.mode(), c.mode);
  EXPECT_EQ(LocalizationManager::GetInstance(e).language, c.language);
  EXPECT_EQ(e.prefs().getString("lang"), c.language);
}

// Only the exact channel "overseas" gives English; "Overseas" falls back to Chinese. Test mode
// gives Chinese even with "overseas" stored, so the channel field has no effect there.
INSTANTIATE_TEST_SUITE_P(
    Channels, FirstLaunchTest,
    ::testing::Values(
        ChannelCase{"TestModeAnswersNone", Constant::Mode::Test, "overseas", "zh"},
        ChannelCase{"OffAndroidOverseas", Constant::Mode::OffAndroid, "overseas", "en"},
        ChannelCase{"OffAndroidXiaomi", Constant::Mode::OffAndroid, "xiaomi", "zh"},
        ChannelCase{"OffAndroidCaseMatters", Constant::Mode::OffAndroid, "Overseas", "zh"},
        ChannelCase{"AndroidOverseas", Constant::Mode::Android, "overseas", "en"},
        ChannelCase{"AndroidVivo", Constant::Mode::Android, "vivo", "zh"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LocalizationManager, AStoredLanguageIsUsedWithoutAskingTheChannel) {
  TableFixture fixture("a=甲=A");
  engine::Engine e(fixture.settings());
  Constant& bridge = e.createObject("Constant").addComponent<Constant>();
  bridge.isTest = false;
  // This channel would give "en" on a first launch, so a result of "zh" can only come from the
  // stored value.
  bridge.sChannel = "overseas";
  e.prefs().setString("lang", "zh");
  EXPECT_EQ(LocalizationManager::GetInstance(e).language, "zh");
  for (const std::string& line : e.logLines())
    EXPECT_EQ(line.find("getChannel"), std::string::npos);
}

}  // namespace
