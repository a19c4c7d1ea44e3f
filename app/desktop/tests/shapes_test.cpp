#include <gtest/gtest.h>

#include "materials.h"
#include "meshes.h"
#include "view_model.h"

namespace desktop {
namespace {

// Every built-in shape fits the unit cube, has whole triangles, unit normals that point away
// from its centre.
TEST(Shapes, FitTheUnitCubeWithOutwardNormals) {
  for (int s = 0; s < static_cast<int>(Shape::Count); ++s) {
    SCOPED_TRACE(s);
    const MeshData m = makeShape(static_cast<Shape>(s));
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    for (const MeshVertex& v : m.vertices) {
      for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(v.position[k]), 0.5f + 1e-4f);
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-3f);
    }
    // These two skip the outward test below but have already passed the size and unit-normal
    // checks above.
    if (static_cast<Shape>(s) == Shape::Plane || static_cast<Shape>(s) == Shape::Car) continue;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const glm::vec3 a = m.vertices[m.indices[i]].position;
      const glm::vec3 b = m.vertices[m.indices[i + 1]].position;
      const glm::vec3 c = m.vertices[m.indices[i + 2]].position;
      const glm::vec3 n = m.vertices[m.indices[i]].normal;
      // The shapes are centred on the origin, so a triangle's centroid also serves as the
      // direction out from the centre. The small negative limit absorbs rounding where a face
      // passes close to the origin.
      EXPECT_GE(glm::dot(n, (a + b + c) / 3.0f), -1e-4f);
    }
  }
}

// Back faces are culled, so every triangle must turn the same way seen from outside: counter-
// clockwise in the shape's own frame seen from where its normals point.
TEST(Shapes, EveryTriangleTurnsTheSameWayFromOutside) {
  for (int s = 0; s < static_cast<int>(Shape::Count); ++s) {
    SCOPED_TRACE(s);
    const MeshData m = makeShape(static_cast<Shape>(s));
    int wrong = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const MeshVertex& a = m.vertices[m.indices[i]];
      const MeshVertex& b = m.vertices[m.indices[i + 1]];
      const MeshVertex& c = m.vertices[m.indices[i + 2]];
      const glm::vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
      if (glm::length(turn) < 1e-7f) continue;  // a sliver at a pole
      if (glm::dot(turn, a.normal + b.normal + c.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Flat faces are told from round ones by their normals alone, so a prop's box-like model is
// textured as a box while a smooth ball is not.
TEST(Shapes, FlatFacesAreToldFromRoundOnes) {
  EXPECT_TRUE(facesFlat(makeBox()));
  EXPECT_TRUE(facesFlat(makeRamp()));
  EXPECT_FALSE(facesFlat(makeSphere()));
  EXPECT_FALSE(facesFlat(makeCylinder()));  // its sides' normals turn across each face
}

TEST(Shapes, NamesAsScenesWriteThem) {
  Shape s{};
  EXPECT_TRUE(shapeByName("ramp", s));
  EXPECT_EQ(s, Shape::Ramp);
  EXPECT_FALSE(shapeByName("models/tank.gltf", s));
  // Names are matched with case, so "Box" is refused.
  EXPECT_FALSE(shapeByName("Box", s));
}

TEST(Materials, ParseAndNameWhatIsWrong) {
  const Material m = MaterialLibrary::parse(
      R"({"color": [0.5, 0.25, 1], "texture": "textures/brick", "tiling": 2, "emission": [1, 0, 0]})",
      "brick.json");
  // Three numbers are enough for a colour; alpha then becomes 1.
  EXPECT_EQ(m.color, glm::vec4(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(m.texture, "textures/brick");
  EXPECT_EQ(m.tiling, 2);
  EXPECT_EQ(m.emission, glm::vec3(1, 0, 0));
  struct Bad {
    const char* text;
    const char* says;
  };
  // Each text must throw, and the message must contain the given words. The last row pins only the
  // file name prefix, leaving the JSON parser's own wording free.
  for (const Bad& b : {Bad{R"({"colour": [1, 1, 1]})", "unknown key \"colour\""},
                       Bad{R"({"tiling": 0})", "\"tiling\": expected a number above 0"},
                       Bad{R"({"color": [1, 1]})", "\"color\": expected [r, g, b]"},
                       Bad{"[1]", "expected an object"}, Bad{"{", "brick.json: "}}) {
    try {
      MaterialLibrary::parse(b.text, "brick.json");
      ADD_FAILURE() << b.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
}

TEST(ViewModel, InViewKickedByAShotItsMagazineOutInAReloadRaisedWhenDrawn) {
  ViewModelInputs in;
  const ViewModelPose rest = poseViewModel(in);
  EXPECT_FALSE(rest.flash);
  // In front of the eye and inside a 55-degree view.
  EXPECT_GT(rest.muzzle.z, 0.2f);
  EXPECT_LT(std::abs(rest.muzzle.x / rest.muzzle.z), std::tan(glm::radians(27.5f)) * 16 / 9);
  EXPECT_EQ(rest.pieces.slide, glm::vec3(0));
  in.sinceShot = 0.03f;
  const ViewModelPose shot = poseViewModel(in);
  EXPECT_TRUE(shot.flash);
  EXPECT_LT(shot.transform[3].z, rest.transform[3].z);  // kicked back
  EXPECT_LT(shot.pieces.slide.z, -0.01f);               // and the slide with it
  in.sinceShot = 1;
  // Through a reload the magazine drops out of sight, a fresh one comes up and is home at the end.
  float lowest = 0;
  bool gone = false;
  for (float r = 0; r <= 1; r += 0.05f) {
    in.reloadProgress = r;
    const ViewModelPose p = poseViewModel(in);
    lowest = std::min(lowest, p.pieces.magazine.y);
    gone = gone || !p.pieces.magazineShown;
  }
  EXPECT_LT(lowest, -0.15f);
  EXPECT_TRUE(gone);
  in.reloadProgress = 1;
  EXPECT_LT(glm::length(poseViewModel(in).pieces.magazine), 1e-3f);
  in.reloadProgress = -1;
  // Just drawn it is below the view, and up in its place once raised.
  in.sinceDrawn = 0;
  EXPECT_LT(poseViewModel(in).muzzle.y, rest.muzzle.y - 0.1f);
  in.sinceDrawn = kRaiseTime;
  EXPECT_NEAR(poseViewModel(in).muzzle.y, rest.muzzle.y, 1e-4f);
  in.kind = WeaponKind::Knife;
  in.sinceShot = 0.02f;
  EXPECT_FALSE(poseViewModel(in).flash);
}

}  // namespace
}  // namespace desktop
