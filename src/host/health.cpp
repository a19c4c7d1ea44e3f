/*
 * Decides from the host's channel, read once when the scene starts, whether the notice picture
 * shows and which default language is stored. Initialize brings a launch to this scene; start()
 * then reaches DownHealth through a delayed call or directly, and DownHealth moves on to the next
 * scene.
 */
#include "host/health.h"

#include <array>
#include <optional>
#include <string>

#include "host/constant.h"
#include "localization/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/launch_steps.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"

namespace game {

namespace {

// Channels whose builds show no notice.
constexpr std::array<std::string_view, 3> kChannelsWithoutNotice = {"none", "overseas", "hwedu"};

// An absent channel equals none of the names, so a Java null and a missing bridge both show the
// notice.
bool showsNotice(const std::optional<std::string>& channel) {
  for (std::string_view c : kChannelsWithoutNotice)
    if (channel == c) return false;
  return true;
}

}  // namespace

// A scene list without the notice screen (a test fixture) is left as it is.
void health::Initialize(engine::Engine& e) {
  if (e.activeSceneName() == kScene || e.sceneIndex(kScene) < 0) return;
  e.loadScene(kScene);
}

void health::start() {
  std::optional<std::string> channel;
  if (Constant* c = Constant::instance(engine()).get())
    channel = c->getChannel();
  else
    engine().logError("health: no Constant bridge is registered; the notice shows");
  const bool notice = showsNotice(channel);
  if (engine::Object* img = healthImg.get())
    img->setActive(notice);
  else
    engine().logError("health.healthImg is not set");
  if (notice)
    invoke("DownHealth", kNoticeSeconds);
  else
    DownHealth();
  // Only "overseas" selects English: "hwedu" skips the notice yet still stores the Chinese
  // setting, as does an absent channel. Every start overwrites the earlier "lang" value.
  const bool overseas = channel == "overseas";
  engine().prefs().setString(
      "lang", overseas ? LocalizationManager::english : LocalizationManager::chinese);
}

void health::DownHealth() {
  engine().loadScene(kNextScene);
}

void registerHealth(engine::TypeRegistry& registry) {
  registry.add<health>("health", [](auto& t) {
    t.field("healthImg", &health::healthImg, "the health notice picture");
    t.op("DownHealth", &health::DownHealth);
  });
}

}  // namespace game
