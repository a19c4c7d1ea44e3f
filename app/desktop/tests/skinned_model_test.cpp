// The people's model: it stands on its feet, winds as the built-in shapes do, holds every clip
// the animator names; clips pose it (the walk moves its feet, the dead lie and stay down),
// poses blend, and a broken file is refused saying what is wrong.
#include "skinned_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "scene_view.h"
#include "view_model.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// The loading tests and the one that spoils a copy of the JSON share this path, so both work on
// the model that ships.
const fs::path kPerson = fs::path(CAMPAIGN_CONTENT_DIR) / "resources" / kPersonModel;

// A failed load is recorded with EXPECT, since gtest's ASSERT can't be used in a function that
// returns a value. The caller then gets an empty model and must check it before relying on its
// contents.
SkinnedModel person() {
  std::string error;
  std::optional<SkinnedModel> m = loadSkinnedModel(kPerson, CAMPAIGN_CONTENT_DIR, error);
  EXPECT_TRUE(m) << error;
  return m ? std::move(*m) : SkinnedModel{};
}

// The vertices moved into `pose`, as the vertex shader moves them.
std::vector<glm::vec3> skinned(const SkinnedModel& m, const Pose& pose) {
  // One matrix per joint, indexed below by the joint numbers stored in each vertex.
  std::vector<glm::mat4> joints;
  m.skinMatrices(pose, joints);
  std::vector<glm::vec3> out;
  for (const SkinVertex& v : m.vertices) {
    // Starts from zero because the four weighted matrices are summed. With weights that add up to
    // 1 the sum still ends in a 0, 0, 0, 1 row, so dropping w afterwards loses nothing.
    glm::mat4 s(0);
    for (int i = 0; i < 4; ++i) s += joints[static_cast<std::size_t>(v.joints[i])] * v.weights[i];
    out.push_back(glm::vec3(s * glm::vec4(v.position, 1)));
  }
  return out;
}

// A clip the model lacks fails the test by name and gives back a default Pose, so a null clip is
// never sampled.
Pose posed(const SkinnedModel& m, const char* clip, float time, bool loop) {
  Pose p;
  const Clip* c = m.clip(clip);
  EXPECT_TRUE(c) << clip;
  if (c) m.sample(*c, time, loop, p);
  return p;
}

float highest(const std::vector<glm::vec3>& v) {
  float y = -1e9f;
  for (const glm::vec3& p : v) y = std::max(y, p.y);
  return y;
}

// The mean place of one part's vertices.
glm::vec3 centreOf(const SkinnedModel& m, const std::vector<glm::vec3>& v, FigurePart part) {
  glm::vec3 sum(0);
  int n = 0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (static_cast<int>(m.vertices[i].part + 0.5f) == static_cast<int>(part)) {
      // The part number is kept as a float in the vertex, so the test above rounds it to the
      // nearest whole before comparing: 2.9999 + 0.5 truncates to 3, where a bare cast would give
      // 2.
      sum += v[i];
      ++n;
    }
  EXPECT_GT(n, 0);
  // With no vertex of that part the zero sum goes back as it is, which avoids dividing by zero;
  // the check above has already failed the test.
  return n ? sum / static_cast<float>(n) : sum;
}

TEST(SkinnedModel, ThePersonStandsWindsOutwardAndHoldsEveryClip) {
  const SkinnedModel m = person();
  // Stops here if the load failed, as the winding loop would find nothing wrong in an empty model.
  ASSERT_FALSE(m.vertices.empty());
  EXPECT_NEAR(m.height, 1.8f, 0.05f);
  float lowest = 1e9f;
  for (const SkinVertex& v : m.vertices) {
    lowest = std::min(lowest, v.position.y);
    EXPECT_NEAR(v.weights.x + v.weights.y + v.weights.z + v.weights.w, 1, 1e-4f);
  }
  // The origin lies at ground level between the soles, so a figure placed at a ground height
  // stands on it.
  EXPECT_NEAR(lowest, 0, 0.01f);
  int away = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const SkinVertex& a = m.vertices[m.indices[i]];
    const SkinVertex& b = m.vertices[m.indices[i + 1]];
    const SkinVertex& c = m.vertices[m.indices[i + 2]];
    // The cross product points to the side from which a, b, c run counter-clockwise. For (0,0,0),
    // (1,0,0), (0,1,0) it is +z, which agrees with normals along +z; swapping b and c turns it to
    // -z and the triangle is counted.
    const glm::vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
    // Triangles with next to no area are passed over, since the direction of their cross product
    // is only rounding noise.
    if (glm::length(turn) > 1e-7f && glm::dot(turn, a.normal + b.normal + c.normal) <= 0) ++away;
  }
  EXPECT_EQ(away, 0);
  for (const char* clip :
       {"idle", "walk", "run", "crouch", "aim", "fire", "reload", "hit", "die", "drive", "cower"})
    EXPECT_TRUE(m.clip(clip)) << clip;
  // Mirrored into this game's frame: facing +z, the rifle is in the right hand, on +x.
  const std::vector<glm::vec3> rest = skinned(m, m.restPose());
  // These centres come from skinned vertices, so a mistake in the joint matrices shows here as
  // well as one in the stored positions.
  EXPECT_GT(centreOf(m, rest, FigurePart::Metal).x, 0.1f);
  EXPECT_GT(centreOf(m, rest, FigurePart::Dark).z, 0.05f);  // the eyes look ahead
}

TEST(SkinnedModel, TheWeaponsWindOutwardAndHaveTheirMovingPieces) {
  for (const WeaponKind kind : {WeaponKind::Pistol, WeaponKind::Rifle, WeaponKind::Knife}) {
    SCOPED_TRACE(weaponModel(kind));
    std::string error;
    const auto m =
        loadSkinnedModel(fs::path(CAMPAIGN_CONTENT_DIR) / "resources" / weaponModel(kind),
                         CAMPAIGN_CONTENT_DIR, error);
    // The model is dereferenced from here on, so a failed load ends the whole test, including the
    // weapons still to come.
    ASSERT_TRUE(m) << error;
    int away = 0;
    for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
      const SkinVertex& a = m->vertices[m->indices[i]];
      const SkinVertex& b = m->vertices[m->indices[i + 1]];
      const SkinVertex& c = m->vertices[m->indices[i + 2]];
      const glm::vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
      // The cut-off is a hundred times finer than for the person, as weapon parts are small: a
      // right triangle with legs of 0.0001 has a cross product of 1e-8, checked here but skipped
      // there.
      if (glm::length(turn) > 1e-9f && glm::dot(turn, a.normal + b.normal + c.normal) <= 0) ++away;
    }
    EXPECT_EQ(away, 0);
    // The moving pieces are joints found by name, so renaming one in the model file breaks this
    // lookup.
    std::vector<std::string> names;
    for (const Joint& j : m->joints) names.push_back(j.name);
    for (const char* piece : {"slide", "magazine", "support"})
      EXPECT_NE(std::find(names.begin(), names.end(), piece), names.end()) << piece;
    // The blade or muzzle reaches ahead of the hand.
    float ahead = -1;
    for (const SkinVertex& v : m->vertices) ahead = std::max(ahead, v.position.z);
    EXPECT_GT(ahead, 0.14f);
  }
}

TEST(SkinnedModel, ClipsPoseTheBodyLoopOrHoldTheirEnd) {
  const SkinnedModel m = person();
  // Both clips are dereferenced for their durations below, so they must exist first.
  ASSERT_TRUE(m.clip("walk") && m.clip("die"));
  const float walk = m.clip("walk")->duration;
  const std::vector<glm::vec3> a = skinned(m, posed(m, "walk", 0.1f, true));
  // Half a cycle after the first sample, and the next one a full cycle after it, so looping must
  // bring that one back to time 0.1.
  const std::vector<glm::vec3> b = skinned(m, posed(m, "walk", 0.1f + walk / 2, true));
  const std::vector<glm::vec3> c = skinned(m, posed(m, "walk", 0.1f + walk, true));
  float swing = 0, again = 0;
  // Vertex i is the same point of the body in all three lists, so the largest distance over i
  // measures how far the pose moved.
  for (std::size_t i = 0; i < a.size(); ++i) {
    swing = std::max(swing, glm::length(a[i] - b[i]));
    again = std::max(again, glm::length(a[i] - c[i]));
  }
  EXPECT_GT(swing, 0.15f);  // half a stride on, the legs have changed over
  EXPECT_LT(again, 1e-3f);  // a whole stride on, the same pose
  // Through the stride a foot is on the ground, neither sunk into it nor above it.
  for (float t = 0; t < walk; t += walk / 8) {
    float lowest = 1e9f;
    for (const glm::vec3& p : skinned(m, posed(m, "walk", t, true))) lowest = std::min(lowest, p.y);
    EXPECT_NEAR(lowest, 0, 0.05f) << "at " << t;
  }

  const float die = m.clip("die")->duration;
  EXPECT_GT(highest(skinned(m, posed(m, "die", 0, false))), 1.6f);
  const std::vector<glm::vec3> down = skinned(m, posed(m, "die", die, false));
  EXPECT_LT(highest(down), 0.6f);  // lying
  // Thirty seconds past the end without looping must give the last pose again, not wrap round to
  // standing.
  const std::vector<glm::vec3> later = skinned(m, posed(m, "die", die + 30, false));
  // ASSERT ends at the first vertex that moved, which spares a failure line for each of the
  // others.
  for (std::size_t i = 0; i < down.size(); ++i) ASSERT_LT(glm::length(down[i] - later[i]), 1e-4f);
  EXPECT_LT(highest(skinned(m, posed(m, "drive", 0, true))), 1.45f);  // seated
}

TEST(SkinnedModel, BlendingMovesAShareOfTheWayAndTheUpperLayerLeavesTheLegs) {
  const SkinnedModel m = person();
  const Pose walk = posed(m, "walk", 0.25f, true);
  const Pose aim = posed(m, "aim", 0, true);
  // Both indices start at 0. If neither name is found they stay equal, and the two assertions
  // below cannot both hold for one joint.
  std::size_t thigh = 0, arm = 0;
  for (std::size_t j = 0; j < m.joints.size(); ++j) {
    if (m.joints[j].name == "thigh.L") thigh = j;
    if (m.joints[j].name == "upperArm.R") arm = j;
  }
  ASSERT_FALSE(m.joints[thigh].upper);
  ASSERT_TRUE(m.joints[arm].upper);
  // The inverse of a times b is the turn that leads from a to b, and its angle in radians tells
  // how far apart the two rotations are.
  const auto angle = [](glm::quat a, glm::quat b) { return glm::angle(glm::inverse(a) * b); };
  Pose p = walk;
  blendPose(p, aim, 0, m);
  EXPECT_LT(angle(p[arm].rotation, walk[arm].rotation), 1e-3f);
  // blendPose changes the pose in place, so each case starts again from the walk.
  p = walk;
  blendPose(p, aim, 0.5f, m);
  // A share of one half must cover half the angle: were the arm 0.8 rad apart in the two clips, it
  // would end 0.4 from the walk.
  EXPECT_NEAR(angle(p[arm].rotation, walk[arm].rotation),
              angle(walk[arm].rotation, aim[arm].rotation) / 2, 1e-2f);
  p = walk;
  // The last argument confines the blend to joints marked upper: at full share the arm reaches the
  // aim while the thigh keeps the walk.
  blendPose(p, aim, 1, m, true);
  EXPECT_LT(angle(p[arm].rotation, aim[arm].rotation), 1e-3f);
  EXPECT_LT(angle(p[thigh].rotation, walk[thigh].rotation), 1e-3f);  // still walking
}

TEST(SkinnedModel, ABrokenFileIsRefusedSayingWhat) {
  nlohmann::json shipped;
  std::ifstream(kPerson) >> shipped;
  struct Case {
    const char* says;
    void (*spoil)(nlohmann::json&);
  };
  // Each case spoils one thing in the shipped file and names a piece of the message it must cause.
  const Case cases[] = {
      {"has no skin", [](nlohmann::json& j) { j.erase("skins"); }},
      {"node 999, which does not exist",
       [](nlohmann::json& j) { j["skins"][0]["joints"][3] = 999; }},
      {"comes before its parent",
       [](nlohmann::json& j) {
         // Reversing the list puts children ahead of their parents. The bind matrices, optional in
         // glTF, are dropped so that they can't disagree with the new order.
         auto& joints = j["skins"][0]["joints"];
         std::reverse(joints.begin(), joints.end());
         j["skins"][0].erase("inverseBindMatrices");
       }},
      {"which the skin does not have",
       [](nlohmann::json& j) {
         // Only three joints remain, so anything that refers to a later one points outside the
         // skin.
         j["skins"][0]["joints"] = {0, 1, 2};
         j["skins"][0].erase("inverseBindMatrices");
       }},
      {"cubic spline",
       [](nlohmann::json& j) {
         // Cubic splines are valid glTF, but this loader refuses them, and must say so.
         j["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE";
       }},
  };
  const fs::path dir = fs::temp_directory_path() / "campaign-skinned-test";
  fs::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // A fresh copy each time, so the damage from one case doesn't carry into the next.
    nlohmann::json j = shipped;
    c.spoil(j);
    const fs::path file = dir / "broken.gltf";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before it is loaded.
    std::ofstream(file) << j.dump();
    std::string error;
    EXPECT_FALSE(loadSkinnedModel(file, dir, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find("broken.gltf"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(loadSkinnedModel(dir / "missing.gltf", dir, error));
  EXPECT_FALSE(error.empty());
  // Since the folder was made only EXPECT checks have run, so a failed one still reaches this
  // clean-up.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace desktop
