#pragma once
// A desktop session for a test: `scene` of a content folder (the shipped one unless named), with
// a preferences store of its own that starts empty, stepped `frames` frames of 1/60 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "session.h"

namespace desktop {

inline std::unique_ptr<Session> testSession(const std::string& scene, int frames,
                                            const std::string& content = CAMPAIGN_CONTENT_DIR) {
  SessionOptions o;
  o.content = content;
  o.scene = scene;
  o.prefsFile = (std::filesystem::path(testing::TempDir()) / (scene + "-prefs.db")).string();
  std::filesystem::remove(o.prefsFile);
  auto s = std::make_unique<Session>(o);
  for (int i = 0; i < frames; ++i) s->engine().step(1.0f / 60);
  return s;
}

}  // namespace desktop
