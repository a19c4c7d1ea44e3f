/*
 * Turns small worlds of engine objects into a SceneView and checks what a renderer would be
 * handed: projected points, items, lights, figures, sprites and marks. The fixture owns an engine
 * with a player and a tagged camera; its tests add objects, call build() and read the view that
 * comes back. A view shows the scene as it stood at that call, so after a change or an engine step
 * the tests build again. The driving tests take a shipped level through a session instead, and the
 * projection and sprite-choice tests call plain functions without a scene.
 */
#include "scene_view.h"

#include "test_session.h"

#include <gtest/gtest.h>

#include "platform/character_kit/camera_control.h"
#include "platform/character_kit/character_look.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_behavior.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/vehicle.h"
#include "platform/engine/collider.h"
#include "platform/engine/visual/light.h"
#include "platform/engine/visual/mesh_renderer.h"
#include "platform/engine/visual/scene_environment.h"
#include "platform/engine/widgets/camera.h"
#include "platform/engine/widgets/particle_system.h"

namespace desktop {
namespace {

using engine::Vec3;

TEST(Projection, MatchesTheKitsScreenPointWithYDown) {
  engine::Engine e;
  engine::Object& o = e.createObject("Cam");
  o.transform().setLocalPosition({1, 2, 3});
  o.transform().setLocalRotation(engine::Quat::euler(10, 30, 0));
  auto& camera = o.addComponent<engine::Camera>();
  camera.fieldOfView = 70;
  // The field of view and the 1280 by 720 shape must match what the kit's function is given below,
  // or the two projections would differ for reasons that are no fault of either. The view matrix
  // stands on the right because it is applied to the point first.
  const glm::mat4 vp = projectionMatrix(70, 1280.0f / 720, 0.1f, 1000) *
                       viewMatrix(o.transform().position(), o.transform().rotation());
  for (const Vec3& p : {Vec3{1, 2, 13}, Vec3{5, 0, 20}, Vec3{-4, 6, 8}}) {
    const Vec3 kit = kit::worldToScreenPoint(camera, p, 1280, 720);
    const glm::vec3 ours = toWindow(vp, {p.x, p.y, p.z}, 1280, 720);
    EXPECT_NEAR(ours.x, kit.x, 1e-2f);
    // The kit counts y up from the bottom edge and toWindow counts it down from the top, so a kit
    // y of 700 should come out as 20 here.
    EXPECT_NEAR(ours.y, 720 - kit.y, 1e-2f);
  }
}

// The camera sits at the origin with no rotation, so points on the z axis must land on the
// window's centre, 1280 / 2 = 640 and 720 / 2 = 360.
TEST(Projection, NearerPointsGetSmallerDepthAndPointsBehindAreFlagged) {
  const glm::mat4 vp =
      projectionMatrix(60, 16.0f / 9, 0.1f, 1000) * viewMatrix({0, 0, 0}, engine::Quat::identity());
  const glm::vec3 near = toWindow(vp, {0, 0, 5}, 1280, 720);
  const glm::vec3 far = toWindow(vp, {0, 0, 50}, 1280, 720);
  EXPECT_NEAR(near.x, 640, 1e-3f);
  EXPECT_NEAR(near.y, 360, 1e-3f);
  EXPECT_LT(near.z, far.z);
  // A negative z is the flag for a point behind the camera. Callers need it because the
  // perspective divide still yields an x and y for such a point, mirrored through the centre.
  EXPECT_LT(toWindow(vp, {0, 0, -5}, 1280, 720).z, 0);
}

// One small world per test: the camera hangs 1.6 above the player's origin and looks along +z, so
// the tests put their objects at positive z to have them in front of it.
class SceneViewTest : public ::testing::Test {
 protected:
  SceneViewTest() : materials(std::filesystem::path(CAMPAIGN_CONTENT_DIR)) {
    engine::Object& player = e.createObject("Player");
    player.addComponent<engine::CharacterBody>();
    engine::Object& cam = e.createObject("MainCamera", &player);
    cam.setTag("MainCamera");
    cam.transform().setLocalPosition({0, 1.6f, 0});
    cam.addComponent<engine::Camera>();
  }
  // Adds a collider and nothing to draw, which is the undressed case. The reference lets a test
  // make the box a trigger or dress it with a renderer afterwards.
  engine::Object& box(const char* name, Vec3 at) {
    engine::Object& o = e.createObject(name);
    o.transform().setLocalPosition(at);
    o.addComponent<engine::BoxCollider>();
    return o;
  }
  SceneView build(ViewOptions options = {}) {
    return builder.build(e, 1280, 720, materials, options);
  }
  engine::Engine e;
  MaterialLibrary materials;
  // Kept for the whole test rather than made per build, so a test can fetch through models() the
  // very model its figures were built from.
  SceneViewBuilder builder{CAMPAIGN_CONTENT_DIR};
};

// Uses an engine of its own because the fixture's already has a camera. The wall makes sure that
// the missing camera, not an empty world, is what gets reported.
TEST_F(SceneViewTest, NoCameraNothingToDraw) {
  engine::Engine bare;
  bare.createObject("Wall").addComponent<engine::BoxCollider>();
  EXPECT_FALSE(builder.build(bare, 1280, 720, materials).hasCamera);
}

TEST_F(SceneViewTest, UndressedCollidersStandInButNotTheViewersOwnBodyOrTriggers) {
  box("Wall", {0, 1.6f, 10});
  box("Zone", {0, 1.6f, 5}).getComponent<engine::BoxCollider>()->isTrigger = true;
  SceneView v = build();
  ASSERT_TRUE(v.hasCamera);
  ASSERT_EQ(v.items.size(), 1u);
  EXPECT_TRUE(v.items[0].standIn);
  EXPECT_TRUE(v.lines.empty());  // colliders show as wires only in the debug view
  v = build({true});
  EXPECT_EQ(v.lines.size(), 2u * 12);  // two boxes; the viewer's own body is left out
}

TEST_F(SceneViewTest, AMeshRendererReplacesTheStandInAndKeepsItsSizeAndMaterial) {
  engine::Object& crate = box("Crate", {2, 0.5f, 8});
  auto& r = crate.addComponent<engine::MeshRenderer>();
  r.mesh = "cylinder";
  r.size = {2, 3, 4};
  r.material = "crate";
  r.color = {0.5f, 1, 1, 1};
  const SceneView v = build();
  ASSERT_EQ(v.items.size(), 1u);
  const DrawItem& item = v.items[0];
  EXPECT_FALSE(item.standIn);
  EXPECT_EQ(item.shape, Shape::Cylinder);
  // Column 1 of the matrix is the shape's y axis after scaling, so its length is the height,
  // size.y = 3. Column 3 is the position, taken from the object.
  EXPECT_NEAR(glm::length(glm::vec3(item.transform[1])), 3, 1e-4f);
  EXPECT_NEAR(item.transform[3].x, 2, 1e-4f);
  EXPECT_EQ(item.material.texture, "textures/crate");
  // The renderer's colour multiplies the library's. The expected red is worked out from the
  // library so that the test holds whatever colour the content gives the crate.
  EXPECT_NEAR(item.material.color.r, materials.get("crate").color.r * 0.5f, 1e-5f);
  EXPECT_TRUE(materials.problems().empty());
}

// The first light keeps its default kind and is taken as the sun, held apart from the list, so the
// list has just the lamp. Green comes to 0.5 × 2 = 1 because intensity is multiplied in.
TEST_F(SceneViewTest, LightsAndEnvironmentComeFromTheScene) {
  engine::Object& sun = e.createObject("Sun");
  sun.transform().setLocalRotation(engine::Quat::euler(90, 0, 0));  // shining straight down
  auto& s = sun.addComponent<engine::Light>();
  s.color = {1, 0.5f, 0.25f, 1};
  s.intensity = 2;
  engine::Object& lamp = e.createObject("Lamp");
  lamp.transform().setLocalPosition({0, 3, 4});
  auto& l = lamp.addComponent<engine::Light>();
  l.kind = "spot";
  l.spotAngle = 60;
  auto& env = e.createObject("Env").addComponent<engine::SceneEnvironment>();
  env.fogStart = 5;
  env.fogEnd = 50;
  const SceneView v = build();
  // toSun points against the light's direction: light shining straight down gives +1 in y.
  EXPECT_NEAR(v.lights.toSun.y, 1, 1e-4f);
  EXPECT_NEAR(v.lights.sun.g, 1, 1e-4f);
  ASSERT_EQ(v.lights.lights.size(), 1u);
  // spotAngle is the full cone in degrees while the view holds the cosine of half of it, so 60
  // becomes cos 30°, about 0.866.
  EXPECT_NEAR(v.lights.lights[0].cosHalfAngle, std::cos(glm::radians(30.0f)), 1e-4f);
  EXPECT_EQ(v.environment.fogEnd, 50);
}

TEST_F(SceneViewTest, AmbientWithoutASunIsANight) {
  e.createObject("Night").addComponent<engine::Light>().kind = "ambient";
  // A light is present, but an ambient one does not count as a sun, so the sun's colour stays
  // black.
  EXPECT_EQ(build().lights.sun, glm::vec3(0));
}

// The lowest and highest points of a figure, its vertices moved as the vertex shader moves them.
std::pair<float, float> heightSpan(const FigureItem& f, const SkinnedModel& m) {
  // Both bounds start far outside the figure so that the first vertex replaces them. A model
  // without vertices would return them as they are, with the low above the high.
  float lo = 1e9f, hi = -1e9f;
  for (const SkinVertex& v : m.vertices) {
    // The blend starts from a zero matrix, not the identity, since the four weighted joint
    // matrices are summed into it and an identity would add the unmoved vertex once more.
    glm::mat4 s(0);
    for (int i = 0; i < 4; ++i) s += f.joints[static_cast<std::size_t>(v.joints[i])] * v.weights[i];
    const float y = (f.transform * s * glm::vec4(v.position, 1)).y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  return {lo, hi};
}

TEST_F(SceneViewTest, ACharacterIsAPersonStandingOnItsFeetInItsLookAndFallsWhenDead) {
  engine::Object& npc = e.createObject("Soldier");
  // A centre at 0.9 puts the 1.8 m body between 0 and 1.8, which is where the feet and head are
  // looked for below.
  npc.transform().setLocalPosition({0, 0.9f, 6});
  npc.addComponent<engine::CharacterBody>();  // 1.8 m tall, centred
  auto& look = npc.addComponent<kit::CharacterLook>();
  look.wearsHelmet = false;
  look.shirt = {0.2f, 0.3f, 0.9f, 1};
  auto& ai = npc.addComponent<kit::NPCAI>();
  SceneView v = build();
  EXPECT_EQ(v.characters, 1);
  for (const DrawItem& item : v.items) EXPECT_FALSE(item.standIn);  // its body is not a box
  ASSERT_EQ(v.figures.size(), 1u);
  // This pointer is used again after sixty more builds, so the test relies on the builder keeping
  // a loaded model in place.
  const SkinnedModel* m = builder.models().get(kPersonModel);
  ASSERT_TRUE(m);
  const auto [feet, head] = heightSpan(v.figures[0], *m);
  EXPECT_NEAR(feet, 0, 0.05f);  // boots on the ground
  EXPECT_NEAR(head, 1.8f, 0.1f);
  const auto& parts = v.figures[0].parts;
  EXPECT_EQ(parts[static_cast<std::size_t>(FigurePart::Shirt)], glm::vec4(0.2f, 0.3f, 0.9f, 1));
  EXPECT_EQ(parts[static_cast<std::size_t>(FigurePart::Helmet)].a, 0);  // left out
  EXPECT_EQ(parts[static_cast<std::size_t>(FigurePart::Hair)].a, 1);
  // Its shadow lies on the ground under it.
  ASSERT_EQ(v.sprites.size(), 1u);
  EXPECT_TRUE(v.sprites[0].flat);
  EXPECT_LT(glm::length(v.sprites[0].position - glm::vec3(0, 0.02f, 6)), 0.1f);
  // One blow large enough to kill outright. The sixty steps of 1/30 s then give the fall two
  // seconds, with a view built after each step and the last one checked.
  ai.ApplyDamage(1e6f);
  for (int i = 0; i < 60; ++i) {
    e.step(1.0f / 30);
    v = build();
  }
  ASSERT_EQ(v.figures.size(), 1u);
  EXPECT_LT(heightSpan(v.figures[0], *m).second, 0.6f);  // lying, and it stays there
}

// With a model file the character comes out as one plain item instead of a skinned figure, scaled
// so that its up axis is 1.8 long. A single step after death is enough for it to lie down.
TEST_F(SceneViewTest, ACharacterWithAModelFileIsThatModelOnItsFeetAndLiesDownWhenDead) {
  engine::Object& npc = e.createObject("Statue");
  npc.transform().setLocalPosition({0, 0.9f, 6});
  npc.addComponent<engine::CharacterBody>();
  npc.addComponent<kit::CharacterLook>().model = "models/cactus.gltf";
  auto& ai = npc.addComponent<kit::NPCAI>();
  SceneView v = build();
  EXPECT_EQ(v.characters, 1);
  ASSERT_EQ(v.items.size(), 1u);
  EXPECT_EQ(v.items[0].model, "models/cactus.gltf");
  EXPECT_NEAR(v.items[0].transform[3].y, 0.9f, 0.1f);  // centred 1.8 m tall on its feet
  EXPECT_NEAR(glm::length(glm::vec3(v.items[0].transform[1])), 1.8f, 1e-4f);
  ai.ApplyDamage(1e6f);
  e.step(0.1f);
  v = build();
  ASSERT_EQ(v.items.size(), 1u);
  EXPECT_LT(v.items[0].transform[3].y, 0.5f);            // lying down
  EXPECT_LT(std::abs(v.items[0].transform[1].y), 0.1f);  // its height along the ground
}

// On the shipped highway: the pistol is in view on foot and put away at the car's wheel.
TEST(SceneViewDriving, TheWeaponInHandIsPutAwayWhileThePlayerDrives) {
  const auto session = testSession("level6", 30);
  Session& s = *session;
  MaterialLibrary materials(std::filesystem::path(CAMPAIGN_CONTENT_DIR));
  SceneViewBuilder builder(CAMPAIGN_CONTENT_DIR);
  // Checked before driving so that the empty list at the end shows a weapon put away and not one
  // that was missing all along.
  EXPECT_FALSE(builder.build(s.engine(), 1280, 720, materials).viewFigures.empty());
  engine::Object* car = s.engine().findByPath("World/Car");
  engine::Object* player = s.engine().findWithTag("Player");
  ASSERT_TRUE(car && player);
  // Handing the player to the car is what seats them; occupied confirms it before the view is
  // judged.
  car->getComponent<kit::Vehicle>()->PickUpItem(player);
  ASSERT_TRUE(car->getComponent<kit::Vehicle>()->occupied);
  s.engine().step(1.0f / 60);
  EXPECT_TRUE(builder.build(s.engine(), 1280, 720, materials).viewFigures.empty());
}

// The parked car, settled on its wheels, has a shadow lying on the road under it, as long as
// the car and turned with it.
TEST(SceneViewDriving, TheCarLaysItsShadowOnTheRoadUnderIt) {
  const auto session = testSession("level6", 90);
  MaterialLibrary materials(std::filesystem::path(CAMPAIGN_CONTENT_DIR));
  SceneViewBuilder builder(CAMPAIGN_CONTENT_DIR);
  const engine::Object* car = session->engine().findByPath("World/Car");
  ASSERT_TRUE(car);
  const SceneView v = builder.build(session->engine(), 1280, 720, materials);
  const engine::Vec3 at = car->transform().position();
  const Sprite* shadow = nullptr;
  // Height is left out of the search on purpose: a shadow at the wrong height is still found and
  // then fails the check on y, which says more than a missing shadow would.
  for (const Sprite& s : v.sprites)
    if (s.flat && s.along != glm::vec3(0) && std::fabs(s.position.x - at.x) < 1 &&
        std::fabs(s.position.z - at.z) < 1)
      shadow = &s;
  ASSERT_NE(shadow, nullptr);
  EXPECT_LT(shadow->position.y, at.y - 0.3f) << "on the road, not at the body";
  EXPECT_GT(glm::length(shadow->along), 4.0f);
  const engine::Vec3 f = car->transform().forward();
  // The car's forward is flattened onto the ground first. The absolute value accepts a shadow laid
  // nose to tail either way, and 0.99 allows about 8 degrees of error.
  EXPECT_GT(
      std::fabs(glm::dot(glm::normalize(shadow->along), glm::normalize(glm::vec3(f.x, 0, f.z)))),
      0.99f);
}

TEST_F(SceneViewTest, LiveParticlesAreSpritesAndSpentOnesAreNot) {
  engine::Object& fx = e.createObject("Sparks");
  fx.transform().setLocalPosition({0, 1, 5});
  auto& p = fx.addComponent<engine::ParticleSystem>();
  p.count = 10;
  p.duration = 0.5f;
  p.lifetime = 0.5f;
  p.play();
  e.step(0.1f);
  const SceneView v = build();
  EXPECT_TRUE(v.items.empty());  // no cubes
  ASSERT_FALSE(v.sprites.empty());
  for (const Sprite& s : v.sprites) {
    EXPECT_EQ(s.picture, "sprites/spark");  // small, warm and bright
    EXPECT_TRUE(s.additive);
    EXPECT_LT(glm::length(s.position - glm::vec3(0, 1, 5)), 1.5f);
  }
  // A sprite named on the system wins over the one chosen by look. No step runs in between, so the
  // name is read when the view is built and applies to particles already flying.
  p.sprite = "sprites/blood";
  EXPECT_EQ(build().sprites.front().picture, "sprites/blood");
  // Three seconds, well past the 0.5 s of emission plus the 0.5 s a particle lives.
  for (int i = 0; i < 30; ++i) e.step(0.1f);
  EXPECT_TRUE(build().sprites.empty());
}

// The first two rows differ in life alone, which turns the same colour and size from fire to
// smoke; the third is a similar warm colour but so small that it becomes a spark.
TEST(Sprites, AreChosenByTheSystemsLook) {
  struct Case {
    glm::vec4 color;
    float size, life;
    std::string_view picture;
  };
  const Case cases[] = {
      {{1, 0.75f, 0.3f, 1}, 0.35f, 0.2f, "sprites/fire"},   // an explosion's flame...
      {{1, 0.75f, 0.3f, 1}, 0.35f, 0.8f, "sprites/smoke"},  // ...going up in smoke
      {{1, 0.9f, 0.6f, 1}, 0.04f, 0.2f, "sprites/spark"},   // an impact
      {{0.6f, 0.05f, 0.05f, 1}, 0.1f, 0.2f, "sprites/blood"},
      {{0.5f, 0.5f, 0.5f, 0.8f}, 0.3f, 0.2f, "sprites/smoke"},
      {{0.6f, 0.5f, 0.35f, 1}, 0.3f, 0.2f, "sprites/dust"},
  };
  for (const Case& c : cases) EXPECT_EQ(spriteFor(c.color, c.size, c.life), c.picture);
}

// A character that turns alert shows a yellow mark over its head for a while; one that searches,
// a blue one while it searches; no mark otherwise.
TEST_F(SceneViewTest, AlertAndSearchShowAMarkOverTheCharacter) {
  e.createObject("NPC Manager").addComponent<kit::NPCRegistry>();
  engine::Object& npc = e.createObject("Guard");
  npc.transform().setLocalPosition({0, 0.9f, 6});
  auto& ai = npc.addComponent<kit::NPCAI>();
  ai.factionNum = 2;
  // The test adds no NPCBehavior itself. It is there after this first step, so the lookup has to
  // come after it.
  e.step(0.02f);
  auto* behavior = npc.getComponent<kit::NPCBehavior>();
  ASSERT_NE(behavior, nullptr);
  behavior->setEnabled(false);  // the marks set by hand, not by a fight
  // Builds a fresh view at each call, so it sees the fields set just before. The 2.2 limit lies
  // above the head of a 1.8 m character, and the colours are compared exactly.
  auto marksAbove = [&](glm::vec4 colour) {
    int n = 0;
    for (const DrawItem& item : build().items)
      if (item.material.unlit && item.material.color == colour && item.transform[3].y > 2.2f) ++n;
    return n;
  };
  const glm::vec4 yellow{1.0f, 0.85f, 0.1f, 1}, blue{0.55f, 0.8f, 1.0f, 1};
  EXPECT_EQ(marksAbove(yellow) + marksAbove(blue), 0);
  behavior->mark = 1;
  behavior->markSince = e.now();
  // One mark is drawn as two items, hence 2 and not 1.
  EXPECT_EQ(marksAbove(yellow), 2);
  // Moves the start back by the mark's whole time and 0.1 s more, which expires it without
  // stepping the engine.
  behavior->markSince = e.now() - behavior->markTime - 0.1f;
  EXPECT_EQ(marksAbove(yellow), 0) << "the alert mark fades";
  // markSince is still the expired one, so the blue mark showing here proves that it hangs on the
  // Search state and not on the clock. Leaving that state hides it although mark stays 2.
  behavior->mark = 2;
  behavior->state = kit::NPCState::Search;
  EXPECT_EQ(marksAbove(blue), 2);
  behavior->state = kit::NPCState::Return;
  EXPECT_EQ(marksAbove(blue), 0);
}

}  // namespace
}  // namespace desktop
