/*
 * Shows the brief panel over a frozen level and undoes this when the player dismisses it. start()
 * hides the panel's active siblings, stops time and notes the real time; update() then holds the
 * freeze each frame and waits for a press or for the panel being switched off elsewhere. Both
 * endings clear `showing` and call reveal(), so later frames do nothing.
 */
#include "level/level_brief.h"

#include "level/level_outcome.h"
#include "platform/character_kit/input_control.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerLevelBrief(engine::TypeRegistry& registry) {
  registry.add<LevelBrief>("LevelBrief", [](auto& t) {
    t.field("panel", &LevelBrief::panel, "the brief panel shown as the level starts");
    t.field("onscreen", &LevelBrief::onscreen, "the on-screen HUD, down while the brief shows");
    t.field("readFor", &LevelBrief::readFor, "real seconds before a key closes the brief");
    t.field("showing", &LevelBrief::showing, "the brief is up and the level frozen");
    t.op("Close", &LevelBrief::Close);
  });
}

void LevelBrief::start() {
  if (!panel) return;
  level::setActive(panel, true);
  level::setActive(onscreen, false);
  // Only siblings active at this moment are recorded, so reveal() won't switch on one that was
  // already off. The HUD went down just before, so it stays out of the list even when it shares
  // this canvas.
  if (engine::Object* canvas = panel->parent())
    for (engine::Object* o : canvas->children())
      if (o != panel.get() && o->activeSelf()) {
        o->setActive(false);
        hidden_.emplace_back(o);
      }
  engine().setTimeScale(0);
  showing = true;
  shownAt_ = engine().time().realTime;
  engine().trace().emit("brief.shown", {{"panel", panel->name()}});
}

// The scene's controller sets the time scale when it starts, in any order with this one, so the
// freeze is held every frame the brief is up.
void LevelBrief::update() {
  if (!showing) return;
  if (!panel || !panel->activeSelf()) {  // closed by its OK button
    showing = false;
    // This ending restores the siblings only; it touches neither the HUD nor the time scale.
    reveal();
    engine().trace().emit("brief.closed", {});
    return;
  }
  engine().setTimeScale(0);
  // Measured in real time because the level is frozen: shown at 10.0 with `readFor` 0.5, presses
  // count from 10.5.
  if (engine().time().realTime >= shownAt_ + readFor && anyPress()) Close();
}

void LevelBrief::Close() {
  if (!showing) return;
  showing = false;
  level::setActive(panel, false);
  level::setActive(onscreen, true);
  reveal();
  engine().setTimeScale(1);
  engine().trace().emit("brief.closed", {});
}

void LevelBrief::reveal() {
  for (const engine::Ref<engine::Object>& o : hidden_) level::setActive(o, true);
  // Emptied so that a second call switches nothing on again.
  hidden_.clear();
}

bool LevelBrief::anyPress() {
  const engine::Input& keys = engine().input();
  for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k)
    if (keys.getKeyDown(static_cast<engine::Key>(k))) return true;
  // Mouse buttons and pads reach the game as the player's input flags.
  if (auto* in = engine().findComponent<kit::InputControl>())
    for (kit::Button b : {kit::Button::Fire, kit::Button::Use, kit::Button::Jump, kit::Button::Zoom,
                          kit::Button::Menu, kit::Button::Pause})
      if (in->pressed(b)) return true;
  return false;
}

}  // namespace game
