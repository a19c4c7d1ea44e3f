#include "localization/localization_text.h"

#include "localization/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerLocalizationText(engine::TypeRegistry& registry) {
  registry.add<LocalizationText>("LocalizationText", [](auto& t) {
    t.field("key", &LocalizationText::key, "table key of the label's text");
  });
}

void LocalizationText::start() {
  label_ = getComponent<engine::Text>();
  if (!label_) engine().logError("LocalizationText on " + object().name() + ": no Text label");
  applyIfChanged();
}

// Asked every frame so that a language switch shows on the next frame without a reload; a key
// the table lacks reads as an empty label.
void LocalizationText::update() {
  applyIfChanged();
}

void LocalizationText::applyIfChanged() {
  if (!label_) return;
  // Compared in place: a copy of a long label every frame would allocate.
  static const std::string kEmpty;
  const std::string* value = LocalizationManager::GetInstance(engine()).GetValue(key);
  const std::string& wanted = value ? *value : kEmpty;
  if (label_->text != wanted) label_->text = wanted;
}

}  // namespace game
