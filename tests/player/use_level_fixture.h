#pragma once
// The use fixture level (tests/scenarios/player/scenes/scenes/uselevel.json, on the shipped
// player template): the player at the origin looking along +z with its eyes at 1.6 m, a health
// pack 1.5 m ahead, a friendly character 1.5 m to the right and a guard 1.5 m to the left (both
// facing away), the "box" and "cuts" volumes behind, the reward buttons, and a scripted host.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "host/constant.h"
#include "platform/character_kit/mouse_look.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/widgets/camera.h"
#include "platform/host/scripted_host.h"
#include "player/fps_player.h"

using namespace game;

namespace player_test {

inline constexpr float kFrame = 0.02f;

// Public, so that tables of cases can hold lambdas that set the scene up.
class UseLevel : public ::testing::Test {
 public:
  void SetUp() override {
    e = std::make_unique<engine::Engine>();
    host = std::make_shared<host::ScriptedHost>(*e);
    e->setService<host::HostActivity>(host);
    engine::installSceneList(*e,
                             std::string(CAMPAIGN_SOURCE_DIR) + "/tests/scenarios/player/scenes");
    ASSERT_TRUE(e->loadSceneNow("uselevel"));
    step();  // start-up
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) e->step(kFrame);
  }
  void seconds(float s) { step(static_cast<int>(std::lround(s / kFrame))); }

  FPSPlayer& player() { return *e->findComponent<FPSPlayer>(); }
  kit::InputControl& input() { return *player().getComponent<kit::InputControl>(); }
  kit::CharacterMotor& motor() { return *player().getComponent<kit::CharacterMotor>(); }
  kit::MouseLook& look() {
    return *engine::Camera::main(*e)->object().parent()->getComponent<kit::MouseLook>();
  }
  engine::Object* find(const char* path) { return e->findByPath(path); }
  template <class T>
  T& on(const char* path) {
    return *find(path)->getComponent<T>();
  }

  // Turns the view (degrees right, degrees up) and lets the weapon take up the new aim.
  void aim(float yaw, float pitch = 0) {
    look().yaw = yaw;
    look().pitch = pitch;
    look().look(0, 0);
    step(2);
  }
  // Holds use for `held` seconds, lets go, and runs `after` frames more.
  void tap(float held = 0.2f, int after = 2) {
    input().useHold = true;
    seconds(held);
    input().useHold = false;
    step(after);
  }
  const std::string& crosshairTexture() { return player().CrosshairGuiTexture->texture.path; }

  std::size_t logCount(const std::string& line) {
    std::size_t n = 0;
    for (const auto& l : e->logLines()) n += l == line;
    return n;
  }
  std::size_t interstitials() { return e->trace().count("ad.interstitial"); }

  // The bridge as the host sees it: test mode, or on Android with videos reported by hand.
  Constant& bridge() { return *Constant::instance(*e); }
  void onAndroidWithManualVideos() {
    bridge().isTest = false;
    e->setPlatform(engine::RuntimePlatform::Android);
    host->setVideoManual();
  }
  std::size_t hostCalls(const std::string& method) { return host->callCount(method); }

  std::unique_ptr<engine::Engine> e;
  std::shared_ptr<host::ScriptedHost> host;
};

}  // namespace player_test
