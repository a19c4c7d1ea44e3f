/*
 * Compares the language last applied, kept in key, with the manager's live one on each update, and
 * touches the image only when they differ.
 */
#include "localization/localization_image.h"

#include "localization/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerLocalizationImage(engine::TypeRegistry& registry) {
  registry.add<LocalizationImage>("LocalizationImage", [](auto& t) {
    t.field("key", &LocalizationImage::key, "language last applied; overwritten at start");
    t.field("zh", &LocalizationImage::zh, "picture shown for zh");
    t.field("en", &LocalizationImage::en, "picture shown for en");
  });
}

void LocalizationImage::start() {
  apply();
}

void LocalizationImage::update() {
  if (key != LocalizationManager::GetInstance(engine()).language) apply();
}

// A language other than the two the pictures exist for leaves the picture as it is.
void LocalizationImage::apply() {
  // Recorded before the image is looked up, so an object without an Image, or a language without a
  // picture, is not tried again every frame. The next attempt comes with the next language change.
  key = LocalizationManager::GetInstance(engine()).language;
  engine::Image* image = getComponent<engine::Image>();
  if (!image) return;
  if (key == LocalizationManager::chinese)
    image->sprite = zh;
  else if (key == LocalizationManager::english)
    image->sprite = en;
}

}  // namespace game
