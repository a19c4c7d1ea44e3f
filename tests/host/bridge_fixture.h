#pragma once
// An engine with a scripted host installed and a registered bridge, switchable between the
// bridge's three modes, plus helpers to read what a step wrote to the log and the host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/constant.h"
#include "platform/engine/engine.h"
#include "platform/host/scripted_host.h"

using namespace game;

namespace testing_bridge {

inline const char* modeName(Constant::Mode m) {
  switch (m) {
    case Constant::Mode::Test:
      return "Test";
    case Constant::Mode::OffAndroid:
      return "OffAndroid";
    case Constant::Mode::Android:
      return "Android";
  }
  return "?";
}

class BridgeFixture : public ::testing::Test {
 protected:
  BridgeFixture() : host(std::make_shared<host::ScriptedHost>(e)) {
    e.setService<host::HostActivity>(host);
    bridgeObject = &e.createObject("Bridge");
    bridge = &bridgeObject->addComponent<Constant>();
  }

  void setMode(Constant::Mode m) {
    bridge->isTest = m == Constant::Mode::Test;
    e.setPlatform(m == Constant::Mode::Android ? engine::RuntimePlatform::Android
                                               : engine::RuntimePlatform::Desktop);
  }

  // Log lines written since the last call (or since construction).
  std::vector<std::string> newLog() {
    const auto& all = e.logLines();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return out;
  }

  // "method signature [arg]" of every host call since the last clear.
  std::vector<std::string> hostCalls() const {
    std::vector<std::string> out;
    for (const auto& c : host->calls()) {
      std::string line = c.method + " " + c.signature;
      if (auto* i = std::get_if<int>(&c.arg)) line += " " + std::to_string(*i);
      if (auto* s = std::get_if<host::JavaString>(&c.arg)) line += " " + s->value_or("<null>");
      out.push_back(line);
    }
    return out;
  }

  void stepFrames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) e.step(dt);
  }

  engine::Engine e;
  std::shared_ptr<host::ScriptedHost> host;
  engine::Object* bridgeObject = nullptr;
  Constant* bridge = nullptr;

 private:
  std::size_t seen_ = 0;
};

}  // namespace testing_bridge
