// The advert hooks of the menus: which placement each asks for, and when.
#include "flow/call_ads.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "flow/adds_main_menu.h"
#include "flow/unlock_levels.h"
#include "platform/engine/engine.h"

using namespace game;

namespace {

// "interstitial 3", "banner 8", in order.
std::vector<std::string> adverts(engine::Engine& e) {
  std::vector<std::string> out;
  for (const auto& r : e.trace().records()) {
    // The kind is matched before any field is read: a record of another kind gives nullptr and is
    // skipped, so placement is looked up in advert records alone. It has to be stored as
    // std::int64_t, since std::get throws on any other type.
    const char* kind = r.kind == "ad.interstitial" ? "interstitial"
                       : r.kind == "ad.banner"     ? "banner"
                                                   : nullptr;
    if (kind)
      out.push_back(std::string(kind) + " " +
                    std::to_string(std::get<std::int64_t>(*r.find("placement"))));
  }
  return out;
}

struct AdCase {
  const char* name;
  std::function<void(engine::Object&)> call;
  std::vector<std::string> requested;
};

// gtest finds this overload by argument-dependent lookup and prints the case name on a failure;
// the struct holds a std::function, which has no readable printed form.
void PrintTo(const AdCase& c, std::ostream* os) {
  *os << c.name;
}

class AdHooks : public ::testing::TestWithParam<AdCase> {};

TEST_P(AdHooks, AskForTheirPlacement) {
  // Each case gets its own engine, so its trace holds no adverts of an earlier case and the
  // comparison covers order and number as well as placement.
  engine::Engine e;
  engine::Object& o = e.createObject("Ads");
  GetParam().call(o);
  EXPECT_EQ(adverts(e), GetParam().requested);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, AdHooks,
    ::testing::Values(
        // The main menu's adverts come as the component wakes, before any frame.
        AdCase{"MainMenuWakes",
               [](engine::Object& o) { o.addComponent<addsmainmenu>(); },
               {"interstitial 0", "banner 8"}},
        AdCase{"CallConsoli1",
               [](engine::Object& o) { o.addComponent<CallAds>().CallConsoli1(); },
               {"interstitial 1"}},
        AdCase{"CallConsoli2",
               [](engine::Object& o) { o.addComponent<CallAds>().CallConsoli2(); },
               {"interstitial 2"}},
        AdCase{"CallConsoli3",
               [](engine::Object& o) { o.addComponent<CallAds>().CallConsoli3(); },
               {"interstitial 3"}},
        AdCase{"Consoli1PassesItsArgument",
               [](engine::Object& o) {
                 auto& u = o.addComponent<UnlockLevels>();
                 // Two different arguments tell a passed-on placement from a fixed one, and the 0
                 // shows that zero is requested like any other number.
                 u.Consoli1(6);
                 u.Consoli1(0);
               },
               {"interstitial 6", "interstitial 0"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
