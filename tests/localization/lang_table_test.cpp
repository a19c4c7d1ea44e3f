// The shipped table "My/lang": its byte format, and that every key the shipped scenes ask for
// is in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "localization/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

using namespace game;

namespace {

const std::filesystem::path kContent = std::filesystem::path(CAMPAIGN_SOURCE_DIR) / "content";

// Binary mode keeps every byte as stored, so a carriage return reaches the format test on any
// platform. A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string piece;
  std::istringstream in(text);
  while (std::getline(in, piece, sep)) out.push_back(piece);
  // getline yields no last piece when the text ends in the separator, so it is added here: "a=b="
  // gives "a", "b" and "", three fields with the last one empty. An empty text gives no pieces.
  if (!text.empty() && text.back() == sep) out.emplace_back();
  return out;
}

bool hasOuterBlank(const std::string& s) {
  // The cast matters for UTF-8 text: its bytes can be negative as plain char, which isspace does
  // not accept.
  return !s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) ||
                        std::isspace(static_cast<unsigned char>(s.back())));
}

std::string table() {
  return readFile(kContent / "resources" / "My" / "lang.txt");
}

TEST(ShippedLangTable, HasTheLineFormatTheManagerReads) {
  std::string text = table();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\r'), std::string::npos)
      << "carriage returns would stay in the English texts";
  ASSERT_EQ(text.back(), '\n') << "a text file ends in a line feed";
  // Left in place, it would make split return one more, empty line, which has no fields and would
  // fail the count of three.
  text.pop_back();  // it ends the last entry

  std::set<std::string> keys;
  std::vector<std::string> lines = split(text, '\n');
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
    std::vector<std::string> fields = split(lines[i], '=');
    // Stops the test before fields[0] is read from a line without fields; an "=" inside a text
    // also fails here, as a fourth field.
    ASSERT_EQ(fields.size(), 3u);
    for (const std::string& f : fields) {
      EXPECT_FALSE(f.empty());
      EXPECT_FALSE(hasOuterBlank(f)) << "blanks are not trimmed and would show";
    }
    EXPECT_TRUE(keys.insert(fields[0]).second) << "repeated key";
  }
}

TEST(ShippedLangTable, LoadsWithoutReports) {
  engine::EngineSettings s;
  s.contentRoot = kContent.string();
  engine::Engine e(s);
  e.prefs().setString("lang", "zh");
  LocalizationManager& m = LocalizationManager::GetInstance(e);
  // Looked at before setLang is called, so only reports from starting the engine and getting the
  // manager count. The message is built only on failure, when front() has a line to return.
  EXPECT_TRUE(e.logLines().empty()) << e.logLines().front();
  m.setLang("zh");
  ASSERT_NE(m.GetValue("play"), nullptr);
  EXPECT_EQ(*m.GetValue("play"), "开始游戏");
  m.setLang("en");
  EXPECT_EQ(*m.GetValue("play"), "Play");
}

// Every LocalizationText and LocalizationPrefix in a shipped scene or template names a key of
// the table, and so does every objective step (BotGoal), which the HUD shows by its label.
void collectKeys(const nlohmann::json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    const std::string type = j.value("type", "");
    if (type == "LocalizationText" || type == "LocalizationPrefix") {
      const auto fields = j.value("fields", nlohmann::json::object());
      // A component without a key yields a single blank. The format test allows no such key in the
      // table, so the omission is reported as a missing key.
      out.push_back(fields.value("key", " "));
    }
    if (type == "BotGoal")
      out.push_back(j.value("fields", nlohmann::json::object()).value("label", " "));
    // Goes into every member, so a component is found at whatever depth it is nested.
    for (const auto& [name, child] : j.items()) collectKeys(child, out);
  } else if (j.is_array()) {
    for (const auto& child : j) collectKeys(child, out);
  }
}

TEST(ShippedLangTable, CoversEveryKeyTheScenesUse) {
  std::set<std::string> keys;
  // The key is what stands before the first "=": "k=a=b" gives "k".
  for (const std::string& line : split(table(), '\n')) keys.insert(line.substr(0, line.find('=')));
  for (const char* dir : {"scenes", "templates"}) {
    // directory_iterator throws on a missing directory, so one that is not there is passed over.
    if (!std::filesystem::is_directory(kContent / dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(kContent / dir)) {
      if (entry.path().extension() != ".json") continue;
      std::vector<std::string> used;
      collectKeys(nlohmann::json::parse(readFile(entry.path())), used);
      for (const std::string& key : used)
        EXPECT_TRUE(keys.count(key))
            << entry.path().filename() << " uses missing key \"" << key << "\"";
    }
  }
}

// Words a player reads: anything but digits, blanks and the signs of numbers, times and
// percentages ("100", "5 : 00", "0%" are written by the game itself).
bool hasWords(const std::string& text) {
  // "5 : 00" and an empty text give false; "Level 5" gives true at its "L", and so do the bytes of
  // Chinese characters, as none of them is in the list.
  return text.find_first_not_of("0123456789 :%./-+") != std::string::npos;
}

bool hasComponent(const nlohmann::json& components, const std::string& type) {
  // is_object comes first because value() throws on anything else.
  for (const auto& c : components)
    if (c.is_object() && c.value("type", "") == type) return true;
  return false;
}

// An object whose label or readout shows words carries the component that takes them from the
// table, so they follow the language.
void collectUnlocalized(const nlohmann::json& j, const std::string& path,
                        std::vector<std::string>& out) {
  if (j.is_array()) {
    for (const auto& child : j) collectUnlocalized(child, path, out);
    return;
  }
  if (!j.is_object()) return;
  // Names add up to a path such as "/Canvas/Label" for the report; an object without a name passes
  // on its parent's path.
  const std::string here = j.contains("name") && j["name"].is_string()
                               ? path + "/" + j["name"].get<std::string>()
                               : path;
  if (j.contains("components") && j["components"].is_array()) {
    const nlohmann::json& components = j["components"];
    for (const auto& c : components) {
      if (!c.is_object()) continue;
      const auto fields = c.value("fields", nlohmann::json::object());
      const std::string type = c.value("type", "");
      // The checks run left to right: get would throw on a text that is missing or not a string.
      if (type == "Text" && fields.contains("text") && fields["text"].is_string() &&
          hasWords(fields["text"].get<std::string>()) &&
          !hasComponent(components, "LocalizationText"))
        out.push_back(here + ": Text \"" + fields["text"].get<std::string>() + "\"");
      // A readout without a prefix falls back to an empty one, which has no words and passes.
      if (type == "HudReadout" && !hasComponent(components, "LocalizationPrefix") &&
          hasWords(fields.value("prefix", "")))
        out.push_back(here + ": HudReadout prefix \"" + fields.value("prefix", "") + "\"");
    }
  }
  // Components were judged above together with their siblings, which a visit to each alone could
  // not do; the other members are searched under this object's path.
  for (const auto& [name, child] : j.items())
    if (name != "components") collectUnlocalized(child, here, out);
}

TEST(ShippedLangTable, EveryWordOnScreenFollowsTheLanguage) {
  for (const char* dir : {"scenes", "templates"}) {
    for (const auto& entry : std::filesystem::directory_iterator(kContent / dir)) {
      if (entry.path().extension() != ".json") continue;
      std::vector<std::string> found;
      collectUnlocalized(nlohmann::json::parse(readFile(entry.path())), "", found);
      // ADD_FAILURE lets the loop go on, so one run lists every finding.
      for (const std::string& f : found)
        ADD_FAILURE() << entry.path().filename() << " " << f << " is not from the table";
    }
  }
}

}  // namespace
