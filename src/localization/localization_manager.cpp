/*
 * Loads the text table once, keeps one map for each language and answers lookups from the map of
 * the live one. GetInstance() builds the manager on first use and hands it to the engine as a
 * service; the constructor fills the maps, then the stored language is applied. Problems in the
 * table are logged and loading carries on. The language choice lives in the prefs, so it carries
 * over to later runs.
 */
#include "localization/localization_manager.h"

#include <memory>
#include <vector>

#include "host/constant.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

namespace game {

namespace {

constexpr std::string_view kLangKey = "lang";
constexpr std::size_t kFieldsPerLine = 3;  // key, Chinese text, English text

// Splits at every separator and keeps empty pieces: "a==b" gives "a", "", "b".
std::vector<std::string_view> splitKeepingEmpty(std::string_view text, char separator) {
  // The pieces are views into `text`, which must outlive them. A text without a separator, even an
  // empty one, gives a single piece.
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

// The channel decides the first-launch language: only the overseas build starts in English.
std::string defaultLanguageForChannel(engine::Engine& e) {
  Constant* bridge = Constant::instance(e).get();
  if (!bridge)
    e.logError("LocalizationManager: no Constant bridge is registered; the language is zh");
  // Without a bridge this falls through to Chinese, after the error has been logged.
  if (bridge && bridge->getChannel() == "overseas")
    return std::string(LocalizationManager::english);
  return std::string(LocalizationManager::chinese);
}

}  // namespace

LocalizationManager& LocalizationManager::GetInstance(engine::Engine& e) {
  if (auto* existing = e.service<LocalizationManager>()) return *existing;
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<LocalizationManager> created(new LocalizationManager(e));
  e.setService(created);
  created->applyStoredLanguage();
  return *created;
}

LocalizationManager::LocalizationManager(engine::Engine& e) : language(chinese), engine_(e) {
  loadTable();
}

void LocalizationManager::loadTable() {
  std::optional<std::string> text = engine_.loadText(tablePath);
  if (!text) {
    engine_.logError(std::string(tablePath) + ": table not found; every localized text is empty");
    return;
  }
  std::map<std::string, std::size_t, std::less<>> firstLineOfKey;
  // Text files end in a line feed: a final one ends the last entry and starts none.
  std::string_view body = *text;
  // "a=b=c\n" is therefore one entry; without this, an empty second line would be reported as
  // malformed.
  if (body.ends_with('\n')) body.remove_suffix(1);
  std::vector<std::string_view> lines = splitKeepingEmpty(body, '\n');
  // Line numbers in the reports count from 1.
  for (std::size_t i = 0; i < lines.size(); ++i) addLine(i + 1, lines[i], firstLineOfKey);
}

// A bad line must not cost the whole table: it is reported and the rest still loads.
void LocalizationManager::addLine(std::size_t lineNumber, std::string_view line,
                                  std::map<std::string, std::size_t, std::less<>>& firstLineOfKey) {
  std::vector<std::string_view> fields = splitKeepingEmpty(line, '=');
  // Fields past the third are ignored, so a text cannot itself contain "=": "k=x=y=z" gives "y" as
  // the English text.
  if (fields.size() < kFieldsPerLine) {
    reportLine(lineNumber, std::to_string(fields.size()) +
                               " of 3 fields (key=Chinese=English); the missing texts are empty");
    // The added fields are empty views, so the lookups below stay within range.
    fields.resize(kFieldsPerLine);
  }
  std::string key(fields[0]);
  // try_emplace leaves an existing entry alone, so `first` then points to the line that introduced
  // the key.
  auto [first, isNew] = firstLineOfKey.try_emplace(key, lineNumber);
  if (!isNew) {
    reportLine(lineNumber, "key \"" + key + "\" repeats line " + std::to_string(first->second) +
                               "; the first entry is kept");
    return;
  }
  dic1.emplace(key, fields[1]);
  // The key is moved only here, after the first table has taken its copy.
  dic2.emplace(std::move(key), fields[2]);
}

void LocalizationManager::reportLine(std::size_t lineNumber, const std::string& problem) {
  engine_.logError(std::string(tablePath) + " line " + std::to_string(lineNumber) + ": " + problem);
}

void LocalizationManager::applyStoredLanguage() {
  engine::Prefs& prefs = engine_.prefs();
  // The channel's default is stored only when no choice exists, so it never overrides an earlier
  // one.
  if (!prefs.hasKey(kLangKey)) prefs.setString(kLangKey, defaultLanguageForChannel(engine_));
  setLang(prefs.getString(kLangKey));
}

void LocalizationManager::setLang(const std::string& lan) {
  language = lan;
  engine_.prefs().setString(kLangKey, lan);
}

// Unlike loading, this replaces an existing entry, and it adds the key to both tables if it is
// new.
void LocalizationManager::SetValue(std::string_view key, std::string zh, std::string en) {
  dic1.insert_or_assign(std::string(key), std::move(zh));
  dic2.insert_or_assign(std::string(key), std::move(en));
}

// The pointer refers to the text inside the table. A key with an empty text gives a pointer to an
// empty string, not null, so callers can tell it from an unknown key.
const std::string* LocalizationManager::GetValue(std::string_view key) const {
  const Table& table = language == chinese ? dic1 : dic2;
  auto it = table.find(key);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace game
