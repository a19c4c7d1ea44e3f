// Registration: a type that names a field or an operation twice is refused where it is
// registered, naming the type and the name; the game's own registration passes the same check
// (this program registers it before any test runs).
#include "platform/engine/type_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/component.h"

namespace {

class Twice : public engine::Component {
 public:
  float speed = 1, other = 2;
  void Go() {}
  void GoOther() {}
};

TEST(TypeRegistry, ANameRegisteredTwiceOnATypeIsAnError) {
  struct Case {
    const char* name;
    void (*fill)(engine::TypeBuilder<Twice>&);
    const char* says;
  } cases[] = {
      {"field",
       [](engine::TypeBuilder<Twice>& t) {
         t.field("speed", &Twice::speed)
             .field("other", &Twice::other)
             .field("speed", &Twice::other);
       },
       "field registered twice: Twice.speed"},
      {"operation",
       [](engine::TypeBuilder<Twice>& t) { t.op("Go", &Twice::Go).op("Go", &Twice::GoOther); },
       "operation registered twice: Twice.Go"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TypeRegistry registry;
    try {
      registry.add<Twice>("Twice", [&c](auto& t) { c.fill(t); });
      ADD_FAILURE() << "registered";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), c.says);
    }
    EXPECT_EQ(registry.byName("Twice"), nullptr) << "nothing half registered";
  }
  // Each name once is fine.
  engine::TypeRegistry registry;
  registry.add<Twice>("Twice", [](auto& t) {
    t.field("speed", &Twice::speed).field("other", &Twice::other).op("Go", &Twice::Go);
  });
  ASSERT_NE(registry.byName("Twice"), nullptr);
  EXPECT_EQ(registry.byName("Twice")->fields.size(), 2u);
}

}  // namespace
