// The HUD readout: the number as shown, written with its prefix to its text element.
#include "platform/character_kit/hud_readout.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(HudReadout, Format) {
  struct Case {
    float v;
    const char* text;
  };
  // Two decimals at most, with trailing zeros dropped: 0.126 rounds to 0.13, while 25.5 does not
  // become 25.50. Negative zero must lose its sign, and NaN has to give a dash.
  const Case cases[] = {{100, "100"}, {90, "90"},       {0, "0"},
                        {-0.0f, "0"}, {25.5f, "25.5"},  {87.25f, "87.25"},
                        {-3, "-3"},   {0.126f, "0.13"}, {std::nanf(""), "-"}};
  for (const Case& c : cases) EXPECT_EQ(kit::HudReadout::format(c.v), c.text) << c.v;
}

TEST(HudReadout, WritesItsTextEachFrame) {
  engine::Engine e;
  engine::Object& o = e.createObject("Health");
  auto& text = o.addComponent<engine::Text>();
  auto& r = o.addComponent<kit::HudReadout>();
  r.prefix = "HP ";
  r.value = 42;
  // The text is read only after a step, because the readout writes it during the frame.
  e.step(0.02f);
  EXPECT_EQ(text.text, "HP 42");
  EXPECT_EQ(r.text(), &text);
}

}  // namespace
