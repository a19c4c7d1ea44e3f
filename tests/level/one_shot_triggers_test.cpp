// The one-shot zones fire once for the player and never for anyone else; the edge-climb zone
// switches its trigger on for any body.
#include <functional>

#include "level/closed_ui_object_close.h"
#include "level/closed_ui_object_open.h"
#include "level/edge_climb_trigger_activate.h"
#include "level/house_onn.h"
#include "level_fixture.h"

using namespace game;

namespace level_test {
namespace {

// Declared ahead because each row holds a function taking the fixture, while the fixture is itself
// parameterised by the row type.
class OneShotTriggers;

struct OneShotRow {
  const char* name;
  // Puts the component on `zone` and returns the objects it shows (true) or hides (false).
  std::function<std::vector<std::pair<engine::Object*, bool>>(OneShotTriggers&,
                                                              engine::Object& zone)>
      place;
  // Tells the two endings apart: a destroyed zone can no longer be found by path, a switched-off
  // one still can.
  bool zoneDestroyed;  // or only switched off
};

class OneShotTriggers : public LevelFixture, public ::testing::WithParamInterface<OneShotRow> {
 public:
  // Public wrapper, since the placing functions below are not members and cannot reach the
  // protected object().
  engine::Object& make(const std::string& name, bool active) { return object(name, active); }
};

// Each placing function creates its objects in the state opposite to the one it returns, so the
// test can see the change happen.
std::vector<std::pair<engine::Object*, bool>> placeHouse(OneShotTriggers& t, engine::Object& zone) {
  auto& c = zone.addComponent<houseonn>();
  c.house = &t.make("House", false);
  c.nextpoint = &t.make("NextPoint", false);
  return {{c.house.get(), true}, {c.nextpoint.get(), true}};
}
// Despite its name, closeduiobjectopen is the one that hides its button; closeduiobjectclose shows
// it.
std::vector<std::pair<engine::Object*, bool>> placeHide(OneShotTriggers& t, engine::Object& zone) {
  auto& c = zone.addComponent<closeduiobjectopen>();
  c.uibutton = &t.make("Button", true);
  return {{c.uibutton.get(), false}};
}
std::vector<std::pair<engine::Object*, bool>> placeShow(OneShotTriggers& t, engine::Object& zone) {
  auto& c = zone.addComponent<closeduiobjectclose>();
  c.uibutton = &t.make("Button", false);
  return {{c.uibutton.get(), true}};
}

TEST_P(OneShotTriggers, FiresOnceForThePlayerOnly) {
  loadLevel(3);
  auto& zone = volume("Zone");
  auto effects = GetParam().place(*this, zone);
  frames(1);

  // The lower-case tag differs from the player's only in its first letter, so this also checks
  // that the comparison is case-sensitive.
  auto& npc = body("player");
  enter(npc);
  for (auto [o, shown] : effects) EXPECT_EQ(o->activeSelf(), !shown) << o->name();

  auto& player = body();
  enter(player);
  for (auto [o, shown] : effects) EXPECT_EQ(o->activeSelf(), shown) << o->name();
  // For the switched-off rows findByPath must still return the zone, whereas find must come back
  // empty in both cases.
  EXPECT_EQ(e.findByPath("Zone") == nullptr, GetParam().zoneDestroyed);
  EXPECT_FALSE(e.find("Zone"));

  // Undo the effects and pass again: the zone is gone and nothing happens.
  for (auto [o, shown] : effects) o->setActive(!shown);
  // The player has to walk out first, because standing still inside the volume would not make a
  // new entry.
  leave(player);
  enter(player);
  for (auto [o, shown] : effects) EXPECT_EQ(o->activeSelf(), !shown) << o->name();
}

INSTANTIATE_TEST_SUITE_P(Zones, OneShotTriggers,
                         ::testing::Values(OneShotRow{"houseonn", placeHouse, true},
                                           OneShotRow{"closeduiobjectopen", placeHide, false},
                                           OneShotRow{"closeduiobjectclose", placeShow, false}),
                         [](const auto& row) { return std::string(row.param.name); });

class EdgeClimbTest : public LevelFixture {};

TEST_F(EdgeClimbTest, AnyBodySwitchesTheOtherTriggerOn) {
  loadLevel(3);
  // Ten metres away, this volume spans z 9 to 11. The crate walks from z -20 to 0 and never
  // touches it, so only the activator can switch it on.
  auto& ledge = volume("Ledge", {0, 0, 10});
  auto* ledgeTrigger = ledge.getComponent<engine::BoxCollider>();
  ledgeTrigger->setEnabled(false);
  auto& activator = volume("EdgeZone").addComponent<EdgeClimbTriggerActivate>();
  activator.triggerToActivate = ledgeTrigger;
  frames(1);
  auto& crate = body("Untagged");
  frames(1);
  // Checked with the crate already in the level but outside the zone, so its mere presence is
  // ruled out as the cause.
  EXPECT_FALSE(ledgeTrigger->enabled());
  enter(crate);
  EXPECT_TRUE(ledgeTrigger->enabled());
}

}  // namespace
}  // namespace level_test
