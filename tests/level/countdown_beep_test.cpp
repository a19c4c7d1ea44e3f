// The count-down's last seconds: a beep as the timer comes to show each of 10 … 1 whole seconds,
// one tone when the time is up, none before.
#include "level/countdown_beep.h"

#include <gtest/gtest.h>

namespace {

std::size_t played(engine::Engine& e, const std::string& clip) {
  std::size_t n = 0;
  for (const auto& r : e.trace().records())
    if (r.kind == "audio.one_shot")
      if (const auto* c = std::get_if<std::string>(r.find("clip")); c && *c == clip) ++n;
  return n;
}

TEST(CountdownBeepTest, BeepsTheLastSecondsThenSoundsTheEndOnce) {
  engine::Engine e;
  engine::Object& o = e.createObject("Gameplay");
  auto& t = o.addComponent<game::timer>();
  t.TimeOfLevel = 12.5f;
  o.addComponent<game::countdownbeep>();
  struct Step {
    float seconds;
    std::size_t ticks, ends;
  } steps[] = {{1.0f, 0, 0},   // 11.5 left
               {1.1f, 1, 0},   // 10.4: shows 10
               {0.3f, 1, 0},   // 10.1
               {0.2f, 2, 0},   // 9.9
               {9.0f, 10, 0},  // 0.9: shows 0, no beep
               {1.0f, 10, 1}, {2.0f, 10, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(t.TimeOfLevel);
    for (float left = s.seconds; left > 1e-4f; left -= 0.1f) e.step(std::min(left, 0.1f));
    EXPECT_EQ(played(e, "ui/countdown_tick"), s.ticks);
    EXPECT_EQ(played(e, "ui/countdown_end"), s.ends);
  }
}

}  // namespace
