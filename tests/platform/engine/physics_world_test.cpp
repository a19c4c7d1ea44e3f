/*
 * Drives the physics world directly and checks contact events, layers, dynamics, shapes, ray
 * casts, character movement and repeatability. The usual path is to add bodies from a BodyDesc,
 * change poses or settings, call step and then read events, which hold what began or ended by that
 * step. A removal or a switched setting shows in the events only at the next step, so tests step
 * once after a change and often again to see silence. User pointers are addresses of plain ints,
 * compared but not read. Scenes that need exact positions turn gravity off, so that nothing moves
 * unless the test moves it.
 */
#include "platform/engine/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;
using Kind = ContactEvent::Kind;

// Takes half extents, so {0.5, 0.5, 0.5} is a unit cube. Left to its defaults it describes a
// static solid on layer 0 with no user pointer; the mass stays at the BodyDesc default.
BodyDesc boxDesc(Vec3 half, Motion motion = Motion::Static, bool trigger = false, int layer = 0,
                 void* user = nullptr) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Box;
  d.shape.halfExtents = half;
  d.motion = motion;
  d.trigger = trigger;
  d.layer = layer;
  d.user = user;
  return d;
}

// Leaves the layer and mass at their BodyDesc defaults; tests that need others set them on the
// returned description before adding it.
BodyDesc sphereDesc(float radius, Motion motion, void* user = nullptr) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Sphere;
  d.shape.radius = radius;
  d.motion = motion;
  d.user = user;
  return d;
}

// The height is the total one, caps included: height 2 with radius 0.25 reaches 1.0 above the
// centre, not 1.25.
BodyDesc capsuleDesc(float radius, float height, Motion motion) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Capsule;
  d.shape.radius = radius;
  d.shape.height = height;
  d.motion = motion;
  return d;
}

// Keeps the order of the events, so comparing the result checks the order as well as the number
// and kind.
std::vector<Kind> kindsOf(const std::vector<ContactEvent>& events) {
  std::vector<Kind> kinds;
  for (const ContactEvent& e : events) kinds.push_back(e.kind);
  return kinds;
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A world without gravity and a unit trigger cube at the origin, x in [-0.5, 0.5].
class PhysicsWorldTest : public ::testing::Test {
 protected:
  // The trigger is added before any mover, and the tests here expect it as side a of each shared
  // event.
  PhysicsWorldTest() {
    world.setGravity({});
    trigger = world.add(boxDesc({0.5f, 0.5f, 0.5f}, Motion::Static, true, 0, &triggerTag), {}, {});
  }

  // Kinematic, so it goes exactly where setPose puts it. With a half width of 0.1 it overlaps the
  // trigger while its x lies within about -0.6 to 0.6.
  BodyId addMover(const Vec3& pos, int layer = 0) {
    return world.add(boxDesc({0.1f, 0.1f, 0.1f}, Motion::Kinematic, false, layer, &moverTag), pos,
                     {});
  }

  // Hands out the world's own list, whose contents change with the next step, so callers must
  // finish reading it before they step again.
  const std::vector<ContactEvent>& step() {
    world.step(kDt);
    return world.events();
  }

  // Moves the mover in strides along x and returns the kinds of every event on the way.
  std::vector<Kind> sweepMover(BodyId mover, float fromX, float toX) {
    std::vector<Kind> kinds;
    float stride = toX > fromX ? 0.1f : -0.1f;
    // Rounds instead of truncating, because 0.1 is not exact in binary and 4 / 0.1 might fall just
    // under 40 and lose the last step.
    int steps = static_cast<int>(std::lround((toX - fromX) / stride));
    for (int k = 1; k <= steps; ++k) {
      // Each position is worked out from the start and k, not added up step by step, so rounding
      // errors do not build up along the way.
      world.setPose(mover, {fromX + stride * static_cast<float>(k), 0, 0}, {});
      for (const ContactEvent& e : step()) kinds.push_back(e.kind);
    }
    return kinds;
  }

  PhysicsWorld world;
  int triggerTag = 0;
  int moverTag = 0;
  BodyId trigger = 0;
};

// --- Exact begin and end ---------------------------------------------------------------------

struct Crossing {
  const char* name;
  float stride;  // metres per step
  float half;    // half width of the moving box
  // Step numbers count from 1, since the loop sets the pose for k = 1 before the first step.
  int enterStep;
  int exitStep;
};

// After step k the box is at x = -2 + stride * k. It is inside from the first k with
// x + half >= -0.5 (touching counts) until the first k with x - half > 0.5, when it has left.
const Crossing kCrossings[] = {
    {"TenthSteps", 0.1f, 0.1f, 14, 27},
    {"ExactTouchAtBothEnds", 0.125f, 0.125f, 11, 22},  // binary-exact: faces meet exactly
    {"CoarseSteps", 0.3f, 0.1f, 5, 9},
};

class TriggerCrossing : public ::testing::TestWithParam<Crossing> {};

TEST_P(TriggerCrossing, EntersAndExitsOnTheStepsTheGeometryGives) {
  const Crossing& c = GetParam();
  PhysicsWorld world;
  world.setGravity({});
  int triggerTag = 0, moverTag = 0;
  BodyId trigger =
      world.add(boxDesc({0.5f, 0.5f, 0.5f}, Motion::Static, true, 0, &triggerTag), {}, {});
  BodyId mover = world.add(
      boxDesc({c.half, c.half, c.half}, Motion::Kinematic, false, 0, &moverTag), {-2, 0, 0}, {});
  std::vector<std::pair<int, ContactEvent>> seen;
  // Even the slowest stride of 0.1 ends at x = 2 after 40 steps, well past the trigger, so a
  // repeated or late event would be caught too.
  for (int k = 1; k <= 40; ++k) {
    world.setPose(mover, {-2.0f + c.stride * static_cast<float>(k), 0, 0}, {});
    world.step(kDt);
    // Copies the event together with its step number, because the world's list holds only the
    // events of the latest step.
    for (const ContactEvent& e : world.events()) seen.emplace_back(k, e);
  }
  // Must be an ASSERT: the next lines index both entries and would read past the end if one were
  // missing.
  ASSERT_EQ(seen.size(), 2u);
  const auto& [enterStep, enter] = seen[0];
  const auto& [exitStep, exit] = seen[1];
  EXPECT_EQ(enter.kind, ContactEvent::TriggerEnter);
  EXPECT_EQ(enterStep, c.enterStep);
  EXPECT_EQ(exit.kind, ContactEvent::TriggerExit);
  EXPECT_EQ(exitStep, c.exitStep);
  // Enter and exit must name the same sides in the same order. At stride 0.1 the mover travels at
  // 0.1 * 60 = 6 m/s, so the relative velocity is -6 along x, checked to within 1 percent.
  for (const ContactEvent& e : {enter, exit}) {
    EXPECT_EQ(e.a, trigger);
    EXPECT_EQ(e.b, mover);
    EXPECT_EQ(e.userA, &triggerTag);
    EXPECT_EQ(e.userB, &moverTag);
    // The static trigger minus the mover's velocity, which the step derives from setPose.
    expectNear(e.relativeVelocity, {-c.stride / kDt, 0, 0}, 0.01f * c.stride / kDt);
  }
  // The contact point must lie within the mover's width at the step it entered, give or take 1 mm.
  // For TenthSteps the mover is at -0.6, so the point's x lies between -0.701 and -0.499.
  float enterX = -2.0f + c.stride * static_cast<float>(c.enterStep);
  EXPECT_GE(enter.point.x, enterX - c.half - 1e-3f);
  EXPECT_LE(enter.point.x, enterX + c.half + 1e-3f);
}

// Names each case after its table row. GoogleTest needs these names to be unique and made of
// letters, digits or underscores, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Strides, TriggerCrossing, ::testing::ValuesIn(kCrossings),
                         [](const auto& param) { return std::string(param.param.name); });

// A shape and rotation to bring up to the trigger from the -x side; a wrong reach would shift
// every gap measured with it.
struct Probe {
  const char* name;
  ShapeDesc shape;
  Quat rotation;
  float reach;  // how far the shape extends towards the trigger from its origin
};

ShapeDesc shapeOf(const BodyDesc& d) {
  return d.shape;
}

// Touching counts as contact, within kContactTolerance; any real gap does not.
TEST_F(PhysicsWorldTest, ContactBeginsAtTouchingForEveryShape) {
  // The reach follows from shape and turn: the lying capsule of height 1 extends 0.5 along x, and
  // the box turned by 45 degrees leads with an edge at 0.25 * sqrt(2), about 0.354.
  const Probe probes[] = {
      {"Box", shapeOf(boxDesc({0.25f, 0.25f, 0.25f})), {}, 0.25f},
      {"Sphere", shapeOf(sphereDesc(0.25f, Motion::Kinematic)), {}, 0.25f},
      {"Capsule", shapeOf(capsuleDesc(0.25f, 1.0f, Motion::Kinematic)), {}, 0.25f},
      {"CapsuleLyingDown", shapeOf(capsuleDesc(0.25f, 1.0f, Motion::Kinematic)),
       Quat::angleAxis(90, {0, 0, 1}), 0.5f},
      {"BoxEdgeFirst", shapeOf(boxDesc({0.25f, 0.25f, 0.25f})), Quat::angleAxis(45, {0, 1, 0}),
       0.25f * std::sqrt(2.0f)},
  };
  // The gaps lie on both sides of the limit: twice the tolerance must be silent and half of it
  // must count. A negative gap is a real overlap.
  const std::pair<float, bool> gaps[] = {
      {1e-3f, false},
      {2 * kContactTolerance, false},
      {0.5f * kContactTolerance, true},
      {0.0f, true},
      {-1e-3f, true},
  };
  for (const Probe& p : probes) {
    for (const auto& [gap, contact] : gaps) {
      SCOPED_TRACE(testing::Message() << p.name << " gap " << gap);
      BodyDesc d;
      d.shape = p.shape;
      d.motion = Motion::Kinematic;
      // Places the leading point exactly the gap away from the trigger's face at x = -0.5. A
      // sphere with gap 0 lands at x = -0.75.
      BodyId body = world.add(d, {-0.5f - p.reach - gap, 0, 0}, p.rotation);
      EXPECT_EQ(kindsOf(step()),
                contact ? std::vector<Kind>{Kind::TriggerEnter} : std::vector<Kind>{});
      // Removing a touching body leaves an exit to be reported. The extra step uses it up, so it
      // cannot show among the next gap's events.
      world.remove(body);
      step();
    }
  }
}

// A resting box shoved by a fast kinematic pusher ends the step inside a trigger it was not
// near at the start of the step: the enter must come with that very step.
TEST(PhysicsWorldExactness, BodyShovedIntoATriggerEntersOnTheStepItArrives) {
  PhysicsWorld world;
  world.setGravity({});
  world.add(boxDesc({0.5f, 0.5f, 0.5f}, Motion::Static, true), {0.8f, 0, 0}, {});
  BodyId box = world.add(boxDesc({0.25f, 0.25f, 0.25f}, Motion::Dynamic), {}, {});
  // The pusher's front starts at -0.35 and advances 0.15 a step, so its first move already
  // overlaps the box, whose near face is at -0.25. The solver then has to shove the box across the
  // 0.05 gap to the trigger.
  BodyId pusher = world.add(boxDesc({0.25f, 0.25f, 0.25f}, Motion::Kinematic), {-0.6f, 0, 0}, {});
  // Follows the events alone; each step it is compared with where the box really is, so an event
  // one step late or early fails the test.
  bool inside = false;
  int enters = 0;
  for (int k = 1; k <= 20; ++k) {
    world.setPose(pusher, {-0.6f + 0.15f * static_cast<float>(k), 0, 0}, {});
    world.step(kDt);
    for (const ContactEvent& e : world.events()) {
      // The pusher travels through the trigger as well, and its own events must not be counted as
      // the box's.
      if (e.b != box && e.a != box) continue;
      if (e.kind == Kind::TriggerEnter) inside = true, ++enters;
      if (e.kind == Kind::TriggerExit) inside = false;
    }
    SCOPED_TRACE(k);
    float x = world.position(box).x;  // the trigger spans [0.3, 1.3]
    EXPECT_EQ(inside, x + 0.25f >= 0.3f && x - 0.25f <= 1.3f);
  }
  // After 20 steps the pusher stands at 2.4, so the box has been driven right through and out: one
  // enter, and it ends outside.
  EXPECT_EQ(enters, 1);
  EXPECT_FALSE(inside);
}

TEST_F(PhysicsWorldTest, StaticBodyMovedBySetPoseIsSeenAtItsNewPoseOnTheNextStep) {
  BodyId mover = addMover({3, 0, 0});
  EXPECT_TRUE(step().empty());
  // The turn by 30 degrees changes the rotation in the same call; the trigger still covers the
  // mover at its centre.
  world.setPose(trigger, {3, 0, 0}, Quat::angleAxis(30, {0, 1, 0}));
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerEnter});
  world.setPose(trigger, {}, {});
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerExit});
  // Now the mover goes to the trigger instead, which shows that the trigger is found at its
  // restored place and not where it stood in between.
  world.setPose(mover, {0.3f, 0, 0}, {});
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerEnter});
}

struct PairCase {
  const char* name;
  Motion motionA;
  bool triggerA;
  Motion motionB;
  bool triggerB;
  // Empty when the overlap must give no event at all.
  std::optional<Kind> expected;
};

// The table fixes these rules: a trigger reports a solid if at least one of the two can move, two
// triggers report nothing, and two solids report a collision unless both are static. Kinematic
// solids report even against static or other kinematic ones, although nothing pushes them.
TEST(PhysicsWorldPairs, OverlapReportsWhatThePairKindCallsFor) {
  const PairCase cases[] = {
      {"StaticTriggerKinematicSolid", Motion::Static, true, Motion::Kinematic, false,
       Kind::TriggerEnter},
      {"StaticTriggerDynamicSolid", Motion::Static, true, Motion::Dynamic, false,
       Kind::TriggerEnter},
      {"KinematicTriggerStaticSolid", Motion::Kinematic, true, Motion::Static, false,
       Kind::TriggerEnter},
      {"StaticTriggerStaticSolid", Motion::Static, true, Motion::Static, false, std::nullopt},
      {"StaticSolids", Motion::Static, false, Motion::Static, false, std::nullopt},
      {"TwoTriggers", Motion::Kinematic, true, Motion::Dynamic, true, std::nullopt},
      {"KinematicSolidStaticSolid", Motion::Kinematic, false, Motion::Static, false,
       Kind::CollisionEnter},
      {"KinematicSolids", Motion::Kinematic, false, Motion::Kinematic, false, Kind::CollisionEnter},
      {"DynamicSolidStaticSolid", Motion::Dynamic, false, Motion::Static, false,
       Kind::CollisionEnter},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    world.setGravity({});
    world.add(boxDesc({0.5f, 0.5f, 0.5f}, c.motionA, c.triggerA), {}, {});
    // The second cube is offset by 0.8 and 0.2, so the two overlap by 0.2 along x and 0.8 along y:
    // clearly inside, not a borderline touch.
    world.add(boxDesc({0.5f, 0.5f, 0.5f}, c.motionB, c.triggerB), {0.8f, 0.2f, 0}, {});
    world.step(kDt);
    std::vector<Kind> expected;
    if (c.expected) expected.push_back(*c.expected);
    // Compares the whole list, so an additional event fails as surely as a missing one.
    EXPECT_EQ(kindsOf(world.events()), expected);
  }
}

TEST_F(PhysicsWorldTest, TurningATriggerSolidEndsTheOverlapAndStartsAContact) {
  BodyId mover = addMover({0.2f, 0, 0});
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerEnter});
  world.setTrigger(trigger, false);
  const auto& events = step();
  // The order matters: the old overlap ends before the new contact begins, within one step.
  EXPECT_EQ(kindsOf(events), (std::vector<Kind>{Kind::TriggerExit, Kind::CollisionEnter}));
  for (const ContactEvent& e : events) EXPECT_EQ(e.b, mover);
  // Going back gives only the enter. The solid contact ends without an event of its own.
  world.setTrigger(trigger, true);
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerEnter});
}

// --- Removal and disabling -------------------------------------------------------------------

TEST_F(PhysicsWorldTest, RemovingABodyInsideATriggerEndsOnlyItsOverlap) {
  BodyId mover = addMover({0.2f, 0, 0});
  int stayerTag = 0;
  // A second body that stays inside on the other side, so that an exit reported for everyone in
  // the trigger would show.
  world.add(boxDesc({0.1f, 0.1f, 0.1f}, Motion::Kinematic, false, 0, &stayerTag), {-0.2f, 0, 0},
            {});
  ASSERT_EQ(step().size(), 2u);
  world.remove(mover);
  // The body is gone at once, while its exit waits for the next step.
  EXPECT_FALSE(world.contains(mover));
  const auto& events = step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::TriggerExit);
  EXPECT_EQ(events[0].a, trigger);
  EXPECT_EQ(events[0].b, mover);
  // The exit still carries the removed body's user pointer, so a listener can tell who left.
  EXPECT_EQ(events[0].userB, &moverTag);
  EXPECT_TRUE(step().empty());
  world.remove(mover);  // already gone: ignored
  // Asking for the pose of a removed body throws, unlike removing it twice.
  EXPECT_THROW(world.position(mover), std::out_of_range);
}

TEST_F(PhysicsWorldTest, ExitsFromRemovalComeBeforeTheStepsOwnEvents) {
  BodyId leaver = addMover({0.2f, 0, 0});
  BodyId comer = addMover({2, 0, 0});
  step();
  world.remove(leaver);
  // One body leaves by removal and another arrives by moving, both before a single step, so the
  // two events must share one list.
  world.setPose(comer, {-0.2f, 0, 0}, {});
  const auto& events = step();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Kind::TriggerExit);
  EXPECT_EQ(events[0].b, leaver);
  EXPECT_EQ(events[1].kind, Kind::TriggerEnter);
  EXPECT_EQ(events[1].b, comer);
}

TEST_F(PhysicsWorldTest, DisablingEndsTheOverlapAndEnablingRestartsIt) {
  BodyId mover = addMover({0.2f, 0, 0});
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerEnter});
  world.setEnabled(mover, false);
  EXPECT_FALSE(world.enabled(mover));
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerExit});
  EXPECT_TRUE(step().empty());
  // The ray also passes through the trigger, but triggers are skipped by default, so a miss here
  // shows that the disabled mover itself is out of reach.
  EXPECT_FALSE(world.raycast({0.2f, 3, 0}, {0, -1, 0}, 10, kAllLayers));
  world.setEnabled(mover, true);
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerEnter});
  EXPECT_TRUE(world.raycast({0.2f, 3, 0}, {0, -1, 0}, 10, kAllLayers));
}

// --- Layers ----------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, LayerMatrixIsSymmetricAndOnByDefault) {
  // Layers run from 0 to 31, so this pair covers both ends of the range; 32 and -1 are refused
  // below.
  EXPECT_TRUE(world.layersCollide(0, 31));
  world.setLayerCollision(3, 7, false);
  EXPECT_FALSE(world.layersCollide(3, 7));
  EXPECT_FALSE(world.layersCollide(7, 3));
  EXPECT_TRUE(world.layersCollide(3, 3));
  EXPECT_TRUE(world.layersCollide(7, 8));
  // Switches the pair back on with the layers in the other order; both orders address the same
  // setting.
  world.setLayerCollision(7, 3, true);
  EXPECT_TRUE(world.layersCollide(3, 7));
  EXPECT_THROW(world.setLayerCollision(0, 32, false), std::invalid_argument);
  EXPECT_THROW(world.layersCollide(-1, 0), std::invalid_argument);
}

TEST_F(PhysicsWorldTest, SwitchedOffLayerPairIsSilentAndSwitchingBackResumes) {
  world.setLayer(trigger, 1);
  BodyId mover = addMover({-2, 0, 0}, 2);
  world.setLayerCollision(1, 2, false);
  // The mover passes right through the trigger, from -2 to 2, without an event. The way back then
  // gives one enter and one exit.
  EXPECT_TRUE(sweepMover(mover, -2, 2).empty());
  world.setLayerCollision(2, 1, true);
  EXPECT_EQ(sweepMover(mover, 2, -2), (std::vector<Kind>{Kind::TriggerEnter, Kind::TriggerExit}));
}

TEST_F(PhysicsWorldTest, SwitchingAPairOffWhileInsideEndsTheOverlap) {
  BodyId mover = addMover({0.2f, 0, 0}, 2);
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerEnter});
  world.setLayerCollision(0, 2, false);
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerExit});
  EXPECT_TRUE(step().empty());
  world.setLayerCollision(0, 2, true);
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerEnter});
  // This time the layer pair is switched off first and the body moved onto it, so the change comes
  // from the body and not from the matrix.
  world.setLayerCollision(0, 5, false);
  world.setLayer(mover, 5);
  EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerExit});
}

// A pair that stands still is measured again only once something about it changes: each change
// ends the overlap at the next step, and undoing it starts the overlap again.
TEST_F(PhysicsWorldTest, AStillPairsOverlapFollowsEachChangeOfItsBodies) {
  // Prepares the layer case: layers 0 and 3 do not meet, so moving the mover to layer 3 is enough
  // to end the overlap.
  world.setLayerCollision(0, 3, false);
  const struct {
    const char* change;
    // The table's lambdas capture nothing, so they convert to this plain function pointer. With on
    // set they break the overlap, and with on unset they restore it.
    void (*apply)(PhysicsWorld&, BodyId trigger, BodyId mover, bool on);
  } cases[] = {
      {"layer", [](PhysicsWorld& w, BodyId, BodyId m, bool on) { w.setLayer(m, on ? 3 : 0); }},
      {"pair ignored",
       [](PhysicsWorld& w, BodyId t, BodyId m, bool on) { w.setPairIgnored(t, m, on); }},
      {"disabled", [](PhysicsWorld& w, BodyId, BodyId m, bool on) { w.setEnabled(m, !on); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    BodyId mover = addMover({0.2f, 0, 0});
    ASSERT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerEnter});
    EXPECT_TRUE(step().empty());
    c.apply(world, trigger, mover, true);
    EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerExit});
    EXPECT_TRUE(step().empty());
    c.apply(world, trigger, mover, false);
    EXPECT_EQ(kindsOf(step()), std::vector<Kind>{Kind::TriggerEnter});
    // The mover is still inside here, so its exit is used up by one more step before the next case
    // adds a new mover.
    world.remove(mover);
    step();
  }
}

TEST(PhysicsWorldLayers, SwitchedOffPairLetsADynamicBodyFallThrough) {
  for (bool collide : {true, false}) {
    SCOPED_TRACE(collide ? "colliding" : "switched off");
    PhysicsWorld world;
    // The floor's top is at y = 0 and the ball's lowest point starts at 0.5. Gravity stays on in
    // this test.
    world.add(boxDesc({2, 0.5f, 2}, Motion::Static, false, 4), {0, -0.5f, 0}, {});
    BodyDesc ball = sphereDesc(0.5f, Motion::Dynamic);
    ball.layer = 6;
    BodyId sphere = world.add(ball, {0, 1, 0}, {});
    world.setLayerCollision(4, 6, collide);
    int enters = 0;
    // 120 steps are two seconds. With the pair on, the ball rests with its centre at 0.5; with it
    // off, it falls freely for many metres, far below the limit of -2.
    for (int i = 0; i < 120; ++i) {
      world.step(kDt);
      enters += static_cast<int>(world.events().size());
    }
    EXPECT_EQ(enters, collide ? 1 : 0);
    if (collide) {
      EXPECT_NEAR(world.position(sphere).y, 0.5f, 0.02f);
    } else {
      EXPECT_LT(world.position(sphere).y, -2.0f);
    }
  }
}

// --- Dynamics --------------------------------------------------------------------------------

TEST(PhysicsWorldDynamics, FallingSphereEntersOnceOnTheStepItTouches) {
  PhysicsWorld world;
  int floorTag = 0, ballTag = 0;
  BodyId floor =
      world.add(boxDesc({2, 0.5f, 2}, Motion::Static, false, 0, &floorTag), {0, -0.5f, 0}, {});
  BodyId ball = world.add(sphereDesc(0.5f, Motion::Dynamic, &ballTag), {0, 2, 0}, {});
  std::vector<int> enterSteps;
  // The ball's lowest point at the start: centre 2 minus radius 0.5.
  float previousBottom = 1.5f;
  for (int i = 0; i < 300; ++i) {
    world.step(kDt);
    float bottom = world.position(ball).y - 0.5f;
    for (const ContactEvent& e : world.events()) {
      ASSERT_EQ(e.kind, Kind::CollisionEnter);
      EXPECT_EQ(e.a, floor);
      EXPECT_EQ(e.userA, &floorTag);
      EXPECT_EQ(e.userB, &ballTag);
      // Touching now and not at the end of the previous step: no lag.
      EXPECT_LE(bottom, kContactTolerance + 1e-5f);
      // Together with the check above this pins the event to one step: the ball was still clear of
      // the floor after the previous step and touches now.
      EXPECT_GT(previousBottom, kContactTolerance);
      // The floor minus the ball's approach velocity: the ball was falling at about
      // sqrt(2 g h) = 5.4 m/s.
      EXPECT_GT(e.relativeVelocity.y, 4.5f);
      EXPECT_NEAR(e.point.y, 0, 0.02f);
      enterSteps.push_back(i);
    }
    previousBottom = bottom;
  }
  // Any small bounce during the 300 steps must not count as a new contact.
  EXPECT_EQ(enterSteps.size(), 1u);
  expectNear(world.position(ball), {0, 0.5f, 0}, 0.02f);
}

TEST(PhysicsWorldDynamics, SettlingBodiesEnterOnce) {
  struct Case {
    const char* name;
    BodyDesc desc;
    Quat rotation;
  };
  const Case cases[] = {
      {"Sphere", sphereDesc(0.5f, Motion::Dynamic), {}},
      {"TiltedBox", boxDesc({0.5f, 0.5f, 0.5f}, Motion::Dynamic), Quat::euler(20, 30, 10)},
      {"CapsuleToppling", capsuleDesc(0.3f, 1.5f, Motion::Dynamic), {}},
  };
  // Each case gets its own world, so bodies left over from one cannot disturb the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    world.add(boxDesc({5, 0.5f, 5}), {0, -0.5f, 0}, {});
    BodyId body = world.add(c.desc, {0, 2, 0}, c.rotation);
    int enters = 0;
    // 1200 steps are 20 seconds, enough for the capsule to fall over and settle. Upright its
    // centre would rest at 0.75, above the 0.6 limit below, so passing means that it lies down.
    for (int i = 0; i < 1200; ++i) {
      world.step(kDt);
      enters += static_cast<int>(world.events().size());
    }
    // Counts events of every kind, so tilting, rolling or changing contact points must not add
    // any.
    EXPECT_EQ(enters, 1);
    EXPECT_LT(world.position(body).y, 0.6f);  // came to rest on the floor
  }
}

// A solid contact, once made, lasts until the gap passes 5 mm; only a real separation makes
// the next touch a new CollisionEnter.
TEST(PhysicsWorldDynamics, SolidContactEndsOnlyPastAFewMillimetres) {
  // A lift of 2 mm stays within the 5 mm and keeps the contact; a lift of 20 mm ends it, so coming
  // down again counts as new.
  for (const auto& [lift, reEnters] : {std::pair{0.002f, false}, std::pair{0.02f, true}}) {
    SCOPED_TRACE(lift);
    PhysicsWorld world;
    world.add(boxDesc({1, 0.5f, 1}), {0, -0.5f, 0}, {});
    BodyId block = world.add(boxDesc({0.25f, 0.25f, 0.25f}, Motion::Kinematic), {0, 0.25f, 0}, {});
    world.step(kDt);
    EXPECT_EQ(kindsOf(world.events()), std::vector<Kind>{Kind::CollisionEnter});
    world.setPose(block, {0, 0.25f + lift, 0}, {});
    world.step(kDt);
    // Holds for both lifts: even when the contact really ends, the parting of solids is silent.
    EXPECT_TRUE(world.events().empty());
    world.setPose(block, {0, 0.25f, 0}, {});
    world.step(kDt);
    EXPECT_EQ(world.events().size(), reEnters ? 1u : 0u);
  }
}

TEST(PhysicsWorldDynamics, VelocityImpulseAndForceMoveOnlyDynamicBodies) {
  PhysicsWorld world;
  world.setGravity({});
  BodyId ball = world.add(sphereDesc(0.5f, Motion::Dynamic), {}, {});
  BodyId post = world.add(sphereDesc(0.5f, Motion::Kinematic), {5, 5, 5}, {});
  world.setVelocity(ball, {1, 0, 0});
  world.applyImpulse(ball, {0, 2, 0});  // mass 1: +2 m/s
  world.addForce(ball, {0, 0, 60});     // one step of 1/60 s: +1 m/s
  // The kinematic post is given the same kinds of push and must ignore them: velocity zero and
  // position unchanged after both steps.
  for (BodyId id : {post}) {
    world.setVelocity(id, {9, 9, 9});
    world.applyImpulse(id, {9, 9, 9});
  }
  world.step(kDt);
  // The three pushes act on separate axes, so each shows by itself: 1 from the set velocity, 2
  // from the impulse and 60 / 60 = 1 from the force.
  expectNear(world.velocity(ball), {1, 2, 1}, 1e-4f);
  world.step(kDt);
  expectNear(world.velocity(ball), {1, 2, 1}, 1e-4f);  // the force lasted one step
  expectNear(world.velocity(post), {}, 1e-6f);
  expectNear(world.position(post), {5, 5, 5}, 1e-6f);
}

// --- Shapes, scale and pose ------------------------------------------------------------------

struct ShapeCase {
  const char* name;
  BodyDesc desc;
  Vec3 scale;
  // Measured from the body's origin, not from the centre of the shape, which may be offset.
  float top;  // highest point straight above the origin
};

// Works on its own copy, so the description passed in stays as it was.
BodyDesc withCenter(BodyDesc d, Vec3 center) {
  d.shape.center = center;
  return d;
}

// The offset is scaled too: the second box has its centre at 1 * 2 and half height 0.5 * 2, so its
// top is at 3. The sphere takes the largest absolute scale, 0.5 * 3 = 1.5. The scaled capsule
// reaches half of 2 * 1.5, also 1.5.
TEST(PhysicsWorldShapes, ScaleAndCenterShapeTheBody) {
  const ShapeCase cases[] = {
      {"Box", boxDesc({0.5f, 0.5f, 0.5f}), {1, 1, 1}, 0.5f},
      {"BoxScaledAndOffset", withCenter(boxDesc({0.5f, 0.5f, 0.5f}), {0, 1, 0}), {1, 2, 1}, 3.0f},
      {"SphereTakesTheLargestScale", sphereDesc(0.5f, Motion::Static), {1, 1, -3}, 1.5f},
      {"CapsuleHeightIsTotal", capsuleDesc(0.25f, 2, Motion::Static), {1, 1, 1}, 1.0f},
      {"CapsuleScaled", capsuleDesc(0.25f, 2, Motion::Static), {2, 1.5f, 1}, 1.5f},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    // An origin away from zero on every axis shows up results given in local instead of world
    // coordinates.
    Vec3 origin{1, 2, 3};
    BodyId id = world.add(c.desc, origin, {}, c.scale);
    auto hit = world.raycast(origin + Vec3{0, 10, 0}, {0, -1, 0}, 20, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, id);
    EXPECT_NEAR(hit->point.y, origin.y + c.top, 1e-3f);
    EXPECT_NEAR(hit->distance, 10 - c.top, 1e-3f);
    // The position reported is the body's origin, even where the shape's centre is offset from it.
    expectNear(world.position(id), origin, 1e-6f);
  }
}

TEST(PhysicsWorldShapes, OffsetShapeTurnsAroundTheBodyOrigin) {
  PhysicsWorld world;
  BodyId id = world.add(withCenter(boxDesc({0.25f, 0.25f, 0.25f}), {0, 1, 0}), {}, {});
  Quat quarter = Quat::angleAxis(90, {0, 0, 1});  // takes +y to -x
  // The offset (0, 1, 0) turns into (-1, 0, 0), so with the origin at x = 2 the box is centred at
  // x = 1, its top at 0.25. It spans 0.75 to 1.25, which is why the ray at x = 2 finds nothing.
  world.setPose(id, {2, 0, 0}, quarter);
  expectNear(world.position(id), {2, 0, 0}, 1e-5f);
  Quat r = world.rotation(id);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1 instead of the components.
  EXPECT_NEAR(std::fabs(r.x * quarter.x + r.y * quarter.y + r.z * quarter.z + r.w * quarter.w), 1,
              1e-5f);
  auto hit = world.raycast({1, 5, 0}, {0, -1, 0}, 10, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 0.25f, 1e-3f);
  EXPECT_FALSE(world.raycast({2, 5, 0}, {0, -1, 0}, 10, kAllLayers));
}

TEST(PhysicsWorldShapes, RejectsInvalidDescriptions) {
  PhysicsWorld world;
  // The mass is checked here on a dynamic body, which cannot work without one.
  BodyDesc massless = sphereDesc(1, Motion::Dynamic);
  massless.mass = 0;
  BodyDesc badLayer = boxDesc({1, 1, 1});
  badLayer.layer = 32;
  const BodyDesc invalid[] = {boxDesc({1, 0, 1}), sphereDesc(-1, Motion::Static),
                              capsuleDesc(0.5f, 0, Motion::Static), massless, badLayer};
  for (const BodyDesc& d : invalid) EXPECT_THROW(world.add(d, {}, {}), std::invalid_argument);
  // The shape itself is valid; a zero in the scale alone must be refused, as it would flatten the
  // box.
  EXPECT_THROW(world.add(boxDesc({1, 1, 1}), {}, {}, {1, 0, 1}), std::invalid_argument);
  BodyId box = world.add(boxDesc({1, 1, 1}), {}, {});
  // Only a body made by addCharacter can be moved this way.
  EXPECT_THROW(world.moveCharacter(box, {1, 0, 0}), std::invalid_argument);
  EXPECT_THROW(world.setLayer(box, -1), std::invalid_argument);
}

// --- Ray casts -------------------------------------------------------------------------------

// Along +x: a trigger at 1, solid boxes at 2 (layer 0), 4 (layer 1) and 6 (layer 0), each
// 0.5 wide.
class RaycastTest : public ::testing::Test {
 protected:
  // One body of each motion type, so the ray tests also show that static, kinematic and dynamic
  // bodies can all be hit.
  RaycastTest() {
    Vec3 half{0.25f, 0.25f, 0.25f};
    volume = world.add(boxDesc(half, Motion::Static, true, 0, &tags[0]), {1, 0, 0}, {});
    near = world.add(boxDesc(half, Motion::Static, false, 0, &tags[1]), {2, 0, 0}, {});
    middle = world.add(boxDesc(half, Motion::Kinematic, false, 1, &tags[2]), {4, 0, 0}, {});
    far = world.add(boxDesc(half, Motion::Dynamic, false, 0, &tags[3]), {6, 0, 0}, {});
    world.setGravity({});
  }
  PhysicsWorld world;
  int tags[4] = {};
  BodyId volume = 0, near = 0, middle = 0, far = 0;
};

TEST_F(RaycastTest, NearestHitCarriesPointNormalDistanceAndUser) {
  // The direction has length 2, yet the distance must come out in metres along the ray: the near
  // box starts at 2 - 0.25 = 1.75.
  auto hit = world.raycast({0, 0.1f, 0}, {2, 0, 0}, 10, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, near);
  EXPECT_EQ(hit->user, &tags[1]);
  EXPECT_NEAR(hit->distance, 1.75f, 1e-3f);
  expectNear(hit->point, {1.75f, 0.1f, 0}, 1e-3f);
  expectNear(hit->normal, {-1, 0, 0}, 1e-3f);
}

// The near box's face is at 1.75, so a range of 1.7 misses and 1.76 hits. The trigger is on layer
// 0, so a mask of layer 1 leaves it out even when triggers are asked for.
TEST_F(RaycastTest, MaskTriggersAndRangeChooseTheHit) {
  struct Case {
    const char* name;
    std::uint32_t mask;
    bool triggers;
    float range;
    std::optional<BodyId> expected;
  };
  const Case cases[] = {
      {"TriggersSkippedByDefault", kAllLayers, false, 10, near},
      {"TriggersWhenAsked", kAllLayers, true, 10, volume},
      {"MaskedLayerSkipped", 1u << 1, false, 10, middle},
      {"MaskAppliesToTriggersToo", 1u << 1, true, 10, middle},
      {"EmptyMask", 0, true, 10, std::nullopt},
      {"ShortOfTheFirstFace", kAllLayers, false, 1.7f, std::nullopt},
      {"JustReachesTheFirstFace", kAllLayers, false, 1.76f, near},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = world.raycast({}, {1, 0, 0}, c.range, c.mask, c.triggers);
    // Stops here on a mismatch, because the next lines read both optionals.
    ASSERT_EQ(hit.has_value(), c.expected.has_value());
    if (hit) {
      EXPECT_EQ(hit->body, *c.expected);
    }
  }
}

// A turned box is met on its face, with that face's normal, from any side; the nearest of two
// bodies along the ray wins whichever the broadphase offers first.
TEST(RaycastShapes, ATurnedBoxIsMetOnItsFaceAndTheNearestBodyWins) {
  PhysicsWorld world;
  world.setGravity({});
  // Turned 45 degrees about y: its corner points at the origin, 2 - 0.5 * sqrt(2) away.
  world.add(boxDesc({0.5f, 0.5f, 0.5f}), {2, 0, 0}, Quat::euler(0, 45, 0));
  // About 1.293. The faces beside the corner run back at 45 degrees, so a ray 0.3 to the side
  // travels 0.3 further, to about 1.593.
  const float corner = 2 - 0.5f * std::sqrt(2.0f);
  // About 0.707. It serves twice: as the reach of the turned box along x, and as each component of
  // the normal of a face turned by 45 degrees.
  const float side = 0.5f * std::sqrt(2.0f);  // half a face's diagonal reach along x or z
  const struct {
    Vec3 from, dir;
    float distance;
    Vec3 normal;
  } cases[] = {
      {{0, 0.2f, 0.3f}, {1, 0, 0}, corner + 0.3f, {-side, 0, side}},
      {{0, 0.2f, -0.3f}, {1, 0, 0}, corner + 0.3f, {-side, 0, -side}},
      {{2, 5, 0}, {0, -1, 0}, 4.5f, {0, 1, 0}},
      {{4, 0, 0}, {-1, 0, 0}, 2 - side, {side, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z);
    auto hit = world.raycast(c.from, c.dir, 10, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // Only the last case, the ray coming from +x, has a normal with positive x, and it meets the
    // edge itself.
    if (c.normal.x > 0) {
      // Straight at an edge: either face's normal is right.
      EXPECT_GT(hit->normal.x, 0.7f);
    } else {
      expectNear(hit->normal, c.normal, 1e-3f);
    }
  }
  // A sphere in front of the box is nearer, whichever is looked at first.
  world.add(sphereDesc(0.25f, Motion::Static), {1, 0.2f, 0.3f}, {});
  // The ray runs through the sphere's centre at x = 1, so it hits at 1 - 0.25 = 0.75, before the
  // box at 1.593. The sphere was added last, so the order of adding does not decide.
  auto hit = world.raycast({0, 0.2f, 0.3f}, {1, 0, 0}, 10, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 0.75f, 1e-3f);
}

TEST_F(RaycastTest, AllHitsComeNearestFirst) {
  // Starts with five stale entries, so the size check also shows that the call replaces what the
  // vector held.
  std::vector<RayHit> hits(5);
  // Layer 0 alone leaves out the middle box, and the trigger is skipped because it was not asked
  // for. The far box's face is at 6 - 0.25 = 5.75.
  world.raycastAll({}, {1, 0, 0}, 10, 1u << 0, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].body, near);
  EXPECT_EQ(hits[1].body, far);
  EXPECT_NEAR(hits[1].distance, 5.75f, 1e-3f);
  world.raycastAll({}, {1, 0, 0}, 10, kAllLayers, hits, true);
  std::vector<BodyId> order;
  for (const RayHit& h : hits) order.push_back(h.body);
  EXPECT_EQ(order, (std::vector<BodyId>{volume, near, middle, far}));
}

// Starting at the centre of the near box, the ray does not report that box but the next one, at 4.
// A zero direction or a zero range gives no hit instead of an error.
TEST_F(RaycastTest, RayStartingInsideAShapeSkipsItAndDegenerateRaysHitNothing) {
  auto hit = world.raycast({2, 0, 0}, {1, 0, 0}, 10, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, middle);
  EXPECT_FALSE(world.raycast({}, {}, 10, kAllLayers));
  EXPECT_FALSE(world.raycast({}, {1, 0, 0}, 0, kAllLayers));
}

// --- Character -------------------------------------------------------------------------------

// Floor top at y = 0, a wall whose face is at x = 2.5, and a character of radius 0.5 and
// height 2 whose centre starts 1.5 up, 0.5 above the floor.
class CharacterTest : public ::testing::Test {
 protected:
  // The character sits on layer 2 and the wall on layer 3. With gravity off, a character moves
  // only by moveCharacter or setPose. Standing on the floor its centre is at about 1.0, and
  // against the wall at about x = 2.0.
  CharacterTest() {
    world.setGravity({});
    world.add(boxDesc({10, 0.5f, 10}), {0, -0.5f, 0}, {});
    wall = world.add(boxDesc({0.5f, 2, 10}, Motion::Static, false, 3), {3, 2, 0}, {});
    character = world.addCharacter(0.5f, 2, 2, &characterTag, {0, 1.5f, 0});
  }
  PhysicsWorld world;
  int characterTag = 0;
  BodyId wall = 0;
  BodyId character = 0;
};

TEST_F(CharacterTest, FallsOntoTheFloorAndStops) {
  // The floor is 0.5 below, so this first move of 0.3 is carried out in full and ends in the air.
  Vec3 p = world.moveCharacter(character, {0, -0.3f, 0});
  EXPECT_NEAR(p.y, 1.2f, 1e-4f);
  EXPECT_FALSE(world.grounded(character));
  // Four more moves ask for 1.2 in all, while only 0.2 is left above the floor.
  for (int i = 0; i < 4; ++i) p = world.moveCharacter(character, {0, -0.3f, 0});
  EXPECT_NEAR(p.y, 1.0f, 0.01f);
  // The character stops a little above the exact touching height and never in the floor.
  EXPECT_GT(p.y, 1.0f);
  EXPECT_TRUE(world.grounded(character));
  expectNear(world.position(character), p, 1e-6f);
  // Standing still stays grounded; leaving the floor does not.
  world.moveCharacter(character, {});
  EXPECT_TRUE(world.grounded(character));
  world.moveCharacter(character, {0, 0.5f, 0});
  EXPECT_FALSE(world.grounded(character));
}

TEST_F(CharacterTest, SlidesAlongAWallItRunsInto) {
  // Brings it down to the floor first, so the slide is tested while both the floor and the wall
  // limit it.
  world.moveCharacter(character, {0, -1, 0});
  // The wall stops the x part at 2.5 - 0.5 = 2, while the z part goes through in full: sliding
  // must not shorten it.
  Vec3 p = world.moveCharacter(character, {4, 0, 4});
  EXPECT_NEAR(p.x, 2.0f, 0.01f);
  EXPECT_LT(p.x, 2.0f);
  EXPECT_NEAR(p.z, 4.0f, 0.01f);
  EXPECT_NEAR(p.y, 1.0f, 0.01f);
  // Moving away must work at once; touching the wall may not hold the character back.
  p = world.moveCharacter(character, {-1, 0, 0});
  EXPECT_NEAR(p.x, 1.0f, 0.01f);
}

TEST_F(CharacterTest, MovesFreelyOffAWallItTouches) {
  // The height of 1.01 keeps it 1 cm off the floor, so the wall is the only thing it touches.
  world.setPose(character, {2.0f, 1.01f, 0}, {});  // capsule side exactly on the wall face
  EXPECT_NEAR(world.moveCharacter(character, {-1, 0, 0}).x, 1.0f, 1e-4f);
  world.setPose(character, {2.0f, 1.01f, 0}, {});
  Vec3 p = world.moveCharacter(character, {0, 0, 1});
  EXPECT_NEAR(p.z, 1.0f, 1e-4f);
  EXPECT_LE(p.x, 2.0f);
}

// Getting into a car: the character leans on the chassis, the pair is switched off, and the
// character is put inside it. The contact they had must go with the switch, or the solver
// throws the chassis away from a body that seemed to move metres in one step.
TEST_F(CharacterTest, APairSwitchedOffWhileTouchingKeepsNoContact) {
  BodyDesc car = boxDesc({1, 0.5f, 2}, Motion::Dynamic);
  car.mass = 1200;
  const BodyId chassis = world.add(car, {-1.51f, 1.5f, 0}, {});
  // The chassis' side is at -0.51 and the character's at -0.5, close enough to lean on it over the
  // next steps.
  world.setPose(character, {0, 1.5f, 0}, {});  // its side on the chassis' side
  for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
  // The pair is ignored before the character is moved inside; the other way round the two would
  // overlap while they still collide.
  world.setPairIgnored(character, chassis, true);
  world.setPose(character, {-1.5f, 1.5f, 0}, {});
  for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
  EXPECT_LT(world.velocity(chassis).length(), 0.5f);
}

TEST_F(CharacterTest, WhatBlocksIt) {
  struct Case {
    const char* name;
    BodyDesc obstacle;
    bool disable;
    bool blocks;
  };
  BodyDesc offLayer = boxDesc({0.5f, 1, 0.5f});
  offLayer.layer = 7;
  const Case cases[] = {
      {"StaticSolid", boxDesc({0.5f, 1, 0.5f}), false, true},
      {"KinematicSolid", boxDesc({0.5f, 1, 0.5f}, Motion::Kinematic), false, true},
      {"Trigger", boxDesc({0.5f, 1, 0.5f}, Motion::Static, true), false, false},
      {"Dynamic", boxDesc({0.5f, 1, 0.5f}, Motion::Dynamic), false, false},
      {"LayerSwitchedOff", offLayer, false, false},
      {"Disabled", boxDesc({0.5f, 1, 0.5f}), true, false},
  };
  // The character's layer is 2, so this makes the obstacle on layer 7 passable.
  world.setLayerCollision(2, 7, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same place, and the obstacle is removed at the end, so the cases
    // do not affect one another.
    world.setPose(character, {0, 1.5f, 0}, {});
    BodyId obstacle = world.add(c.obstacle, {0, 1.5f, 2}, {});
    if (c.disable) world.setEnabled(obstacle, false);
    Vec3 p = world.moveCharacter(character, {0, 0, 4});
    // The obstacle's face is at z = 2 - 0.5 = 1.5, so a blocked character of radius 0.5 stops at
    // 1.0. Otherwise it covers the full 4, passing even a dynamic body.
    EXPECT_NEAR(p.z, c.blocks ? 1.0f : 4.0f, 0.01f);
    world.remove(obstacle);
  }
}

TEST_F(CharacterTest, WalksThroughATriggerAndReportsEnterAndExit) {
  int volumeTag = 0;
  BodyId volume = world.add(boxDesc({1, 1, 1}, Motion::Static, true, 0, &volumeTag), {0, 1, 5}, {});
  world.moveCharacter(character, {0, -1, 0});
  std::vector<std::pair<int, ContactEvent>> seen;
  for (int k = 1; k <= 16; ++k) {
    // Moving gives no events by itself; the step that follows compares the new place with the
    // volume and reports.
    world.moveCharacter(character, {0, 0, 0.5f});
    world.step(kDt);
    for (const ContactEvent& e : world.events()) seen.emplace_back(k, e);
  }
  // The capsule reaches z = 4 when its centre is at 3.5 (k = 7) and clears z = 6 past 6.5.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, 7);
  EXPECT_EQ(seen[0].second.kind, Kind::TriggerEnter);
  // At k = 13 the centre is at 6.5 and the back still touches z = 6, which counts as inside, so
  // the exit comes one step later.
  EXPECT_EQ(seen[1].first, 14);
  EXPECT_EQ(seen[1].second.kind, Kind::TriggerExit);
  EXPECT_EQ(seen[0].second.a, character);
  EXPECT_EQ(seen[0].second.b, volume);
  EXPECT_EQ(seen[0].second.userA, &characterTag);
  EXPECT_EQ(seen[0].second.userB, &volumeTag);
  EXPECT_NEAR(world.position(character).z, 8.0f, 1e-4f);
}

TEST_F(CharacterTest, IsPushedOutOfAWallItWasLeftIn) {
  // The character is put 0.3 deep into the wall; setPose does not correct this. A move of zero
  // length is enough to push it out.
  world.setPose(character, {2.3f, 1.01f, 0}, {});
  Vec3 p = world.moveCharacter(character, {});
  EXPECT_NEAR(p.x, 2.0f, 0.01f);
  EXPECT_LE(p.x, 2.0f);
}

// --- Determinism -----------------------------------------------------------------------------

std::vector<ContactEvent> runScene() {
  // Static, so both runs use the same addresses and the user pointers can be compared. Index 2 + i
  // goes up to 6, within the array's 8.
  static int tags[8];
  PhysicsWorld world;
  world.add(boxDesc({5, 0.5f, 5}, Motion::Static, false, 0, &tags[0]), {0, -0.5f, 0}, {});
  // A kinematic trigger that sweeps from -4 to nearly 4 over the run and passes over each of the
  // five dropped bodies.
  BodyId sweeper =
      world.add(boxDesc({0.5f, 1, 3}, Motion::Kinematic, true, 0, &tags[1]), {-4, 1, 0}, {});
  for (int i = 0; i < 5; ++i) {
    BodyDesc d = i % 2 ? sphereDesc(0.3f, Motion::Dynamic, &tags[2 + i])
                       : boxDesc({0.3f, 0.3f, 0.3f}, Motion::Dynamic, false, 0, &tags[2 + i]);
    float f = static_cast<float>(i);
    world.add(d, {f - 2, 1 + f * 0.7f, 0.1f * f}, Quat::euler(10 * f, 20 * f, 5 * f));
  }
  std::vector<ContactEvent> all;
  for (int k = 0; k < 240; ++k) {
    world.setPose(sweeper, {-4 + 8 * static_cast<float>(k) / 240, 1, 0}, {});
    world.step(kDt);
    // Collects every step's events in order, so the comparison covers their timing relative to one
    // another.
    all.insert(all.end(), world.events().begin(), world.events().end());
  }
  return all;
}

TEST(PhysicsWorldDeterminism, IdenticalWorldsGiveIdenticalEvents) {
  std::vector<ContactEvent> first = runScene();
  std::vector<ContactEvent> second = runScene();
  // Guards against an empty success: two runs without events would also be identical.
  ASSERT_GE(first.size(), 15u);  // 5 landings, 5 enters, 5 exits at least
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    const ContactEvent& x = first[i];
    const ContactEvent& y = second[i];
    EXPECT_EQ(x.kind, y.kind);
    EXPECT_EQ(x.a, y.a);
    EXPECT_EQ(x.b, y.b);
    EXPECT_EQ(x.userA, y.userA);
    EXPECT_EQ(x.userB, y.userB);
    // Compared exactly, without a tolerance, since the smallest difference would show that the
    // runs took different paths.
    EXPECT_EQ(x.point, y.point);
    EXPECT_EQ(x.relativeVelocity, y.relativeVelocity);
  }
}

// A pile of boxes and balls dropped onto a floor, with more dropped halfway through (a wave
// shown late): where each comes to lie, in the order they were added.
std::vector<Vec3> dropPile(PhysicsWorld& world) {
  // The floor is added here but kept out of the pile, as only the dropped bodies' resting places
  // are compared.
  world.add(boxDesc({6, 0.5f, 6}), {0, -0.5f, 0}, {});
  std::vector<BodyId> pile;
  // Everything about a body follows from its index: box or ball, place, height and turn. Two calls
  // with the same arguments therefore drop exactly the same thing.
  auto drop = [&](int i, float height) {
    const float f = static_cast<float>(i);
    BodyDesc d =
        i % 2 ? sphereDesc(0.3f, Motion::Dynamic) : boxDesc({0.3f, 0.3f, 0.3f}, Motion::Dynamic);
    pile.push_back(world.add(d, {0.13f * (f - 6), height + 0.65f * f, 0.07f * f},
                             Quat::euler(7 * f, 13 * f, 3 * f)));
  };
  for (int i = 0; i < 12; ++i) drop(i, 0.5f);
  for (int k = 0; k < 240; ++k) {
    // After 1.5 seconds six more come down, with the same indices and so over the same spots as
    // the first six, but from 1.5 higher.
    if (k == 90)
      for (int i = 0; i < 6; ++i) drop(i, 2);
    world.step(kDt);
  }
  std::vector<Vec3> at;
  for (BodyId b : pile) at.push_back(world.position(b));
  return at;
}

// The same pile dropped in a world that held and lost another scene lies exactly as in a new
// world, once the world has started afresh; the bodies kept through (persistent ones) too.
TEST(PhysicsWorldDeterminism, AWorldStartedAfreshPlaysAsANewOne) {
  PhysicsWorld fresh;
  // Stands for the persistent body. At (20, 1, 20) it is far from the floor, which ends at 6, so
  // it can affect the pile only through the world's inner state.
  fresh.add(sphereDesc(0.5f, Motion::Kinematic), {20, 1, 20}, {});
  const std::vector<Vec3> expected = dropPile(fresh);

  PhysicsWorld used;
  std::vector<BodyId> before;
  // A different scene to leave traces: twenty balls in four layers of five places, run for two
  // seconds with a floor under them.
  for (int i = 0; i < 20; ++i)
    before.push_back(used.add(sphereDesc(0.4f, Motion::Dynamic),
                              {0.5f * static_cast<float>(i % 5), 1.0f + static_cast<float>(i), 0},
                              {}));
  // Added after the balls, so in this world the kept body has a different history from its twin in
  // the fresh one.
  used.add(sphereDesc(0.5f, Motion::Kinematic), {20, 1, 20}, {});
  before.push_back(used.add(boxDesc({6, 0.5f, 6}), {0, -0.5f, 0}, {}));
  for (int k = 0; k < 120; ++k) used.step(kDt);
  // All but the kept sphere go before startAfresh, as the comparison needs both worlds to hold the
  // same bodies when the pile is dropped.
  for (BodyId b : before) used.remove(b);
  used.startAfresh();
  const std::vector<Vec3> got = dropPile(used);

  ASSERT_EQ(got.size(), expected.size());
  // Exact equality again: a pile magnifies tiny differences in order or rounding, so any leftover
  // state would show in where the bodies lie.
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

}  // namespace
}  // namespace engine
