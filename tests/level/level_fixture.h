#pragma once
// A small level built in code: scenes up to the level's build index, a player with a character
// body, trigger volumes, and readers for the trace records the level components produce.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"

using namespace game;

namespace level_test {

inline constexpr float kFrame = 1.0f / 60;

class LevelFixture : public ::testing::Test {
 protected:
  // Loads an empty scene at build index `index`; objects made afterwards belong to it.
  void loadLevel(int index = 3) {
    for (int i = e.sceneCount(); i <= index; ++i)
      e.addScene("level" + std::to_string(i), [](engine::Engine&) {});
    ASSERT_TRUE(e.loadSceneNow(e.sceneName(index)));
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  // Whole frames covering `s` seconds.
  void seconds(float s) { frames(static_cast<int>(std::ceil(s / kFrame - 1e-4f))); }

  engine::Object& object(const std::string& name, bool active = true,
                         engine::Object* parent = nullptr) {
    engine::Object& o = e.createObject(name, parent);
    o.setActive(active);
    return o;
  }

  // A character body standing at `at`, well away from the volumes unless told otherwise.
  engine::Object& body(const std::string& tag = "Player", engine::Vec3 at = {0, 0, -20}) {
    engine::Object& o = object(tag + "Body");
    o.setTag(tag);
    o.transform().setPosition(at);
    o.addComponent<engine::CharacterBody>();
    return o;
  }

  // A box trigger volume of 2 m a side at `at`.
  // Built inactive so the body joins the physics world as a trigger, as a loaded scene's would.
  engine::Object& volume(const std::string& name, engine::Vec3 at = {0, 0, 0}) {
    engine::Object& o = object(name, false);
    o.transform().setPosition(at);
    auto& box = o.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    o.setActive(true);
    return o;
  }

  // Moves a character body to `to` through the physics world, then lets a fixed step see it.
  void walkTo(engine::Object& who, engine::Vec3 to) {
    auto* b = who.getComponent<engine::CharacterBody>();
    b->move(to - who.transform().position());
    frames(2);
  }
  void enter(engine::Object& who) { walkTo(who, {0, 0, 0}); }
  void leave(engine::Object& who) { walkTo(who, {0, 0, -20}); }

  std::size_t count(const std::string& kind) { return e.trace().count(kind); }
  // Trace records of `kind` whose field `key` holds `value`.
  std::size_t count(const std::string& kind, const std::string& key,
                    const engine::TraceValue& value) {
    std::size_t n = 0;
    for (const auto& r : e.trace().records())
      if (r.kind == kind)
        if (const auto* v = r.find(key); v && *v == value) ++n;
    return n;
  }
  std::size_t interstitials(int placement) {
    return count("ad.interstitial", "placement", engine::TraceValue{std::int64_t{placement}});
  }
  // "LevelProgression" records with parameter `result`, whatever their value.
  std::size_t progression(const std::string& result) {
    std::size_t n = 0;
    for (const auto& r : e.trace().records()) {
      if (r.kind != "analytics") continue;
      const auto* ev = r.find("event");
      const auto* param = r.find("param");
      if (ev && param && *ev == engine::TraceValue{std::string("LevelProgression")} &&
          *param == engine::TraceValue{result})
        ++n;
    }
    return n;
  }
  // Values of the "analytics" records, in order, as "param value".
  std::vector<std::string> analyticsLog() {
    std::vector<std::string> out;
    for (const auto& r : e.trace().records())
      if (r.kind == "analytics")
        out.push_back(std::get<std::string>(*r.find("param")) + " " +
                      std::get<std::string>(*r.find("value")));
    return out;
  }
  std::size_t logCount(const std::string& line) {
    std::size_t n = 0;
    for (const auto& l : e.logLines()) n += l == line;
    return n;
  }

  engine::Engine e;
};

}  // namespace level_test
