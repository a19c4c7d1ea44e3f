#include "localization/localization_prefix.h"

#include "localization/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerLocalizationPrefix(engine::TypeRegistry& registry) {
  registry.add<LocalizationPrefix>("LocalizationPrefix", [](auto& t) {
    t.field("key", &LocalizationPrefix::key, "table key of the text before the readout's number");
    t.field("separator", &LocalizationPrefix::separator, "put between the text and the number");
  });
}

void LocalizationPrefix::start() {
  readout_ = getComponent<kit::HudReadout>();
  if (!readout_) engine().logError("LocalizationPrefix on " + object().name() + ": no HudReadout");
  applyIfChanged();
}

// Asked every frame, before the readout writes its text late in the frame, so a language
// switch shows in the same frame; a key the table lacks leaves the number alone.
void LocalizationPrefix::update() {
  applyIfChanged();
}

void LocalizationPrefix::applyIfChanged() {
  kit::HudReadout* r = readout_.get();
  if (!r) return;
  const std::string* value = LocalizationManager::GetInstance(engine()).GetValue(key);
  std::string wanted = value ? *value + separator : std::string();
  if (r->prefix != wanted) r->prefix = std::move(wanted);
}

}  // namespace game
