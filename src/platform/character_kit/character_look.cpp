/*
 * Registers the drawing data of a character under field names, with no behaviour of its own.
 * CharacterAnimator reads two of these fields: carriesRifle decides whether someone can aim or
 * cower, and runSpeed where walking turns into running.
 */
#include "platform/character_kit/character_look.h"

#include "platform/engine/type_registry.h"

namespace kit {
void registerCharacterLook(engine::TypeRegistry& registry) {
  registry.add<CharacterLook>("CharacterLook", [](auto& t) {
    t.field("model", &CharacterLook::model, "a .gltf/.glb path; empty: the people's model");
    t.field("height", &CharacterLook::height, "metres");
    t.field("skin", &CharacterLook::skin);
    t.field("shirt", &CharacterLook::shirt);
    t.field("trousers", &CharacterLook::trousers);
    t.field("boots", &CharacterLook::boots);
    t.field("helmet", &CharacterLook::helmet);
    t.field("wearsHelmet", &CharacterLook::wearsHelmet);
    t.field("carriesRifle", &CharacterLook::carriesRifle);
    t.field("runSpeed", &CharacterLook::runSpeed, "metres per second from which it runs");
  });
}
}  // namespace kit
