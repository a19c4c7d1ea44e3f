// Model files: the shipped ones load fitted and wound as the built-in shapes are, the format's
// frame is mirrored into ours, and a broken file is refused saying what is wrong.
#include "model_file.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace desktop {
namespace {

namespace fs = std::filesystem;

// Every triangle turns (counter-clockwise about its normal) the way its vertices' normals point,
// as the built-in shapes' do; degenerate ones do not count.
int trianglesFacingAway(const MeshData& m) {
  int away = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& c = m.vertices[m.indices[i + 2]];
    const glm::vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(turn) > 1e-6f && glm::dot(turn, a.normal + b.normal + c.normal) <= 0) ++away;
  }
  return away;
}

TEST(ModelFile, ShippedModelsFillTheUnitCubeAndWindAsTheShapesDo) {
  ASSERT_EQ(trianglesFacingAway(makeBox()), 0);  // the convention itself
  for (const char* name : {"rock",
                           "cactus",
                           "barrel",
                           "tree_crown",
                           "tent",
                           "sandbags",
                           "crate",
                           "ammo_box",
                           "medkit",
                           "house_walls",
                           "house_trim",
                           "hut_walls",
                           "hut_trim",
                           "car_body",
                           "car_trim",
                           "wheel_tyre",
                           "wheel_rim",
                           "wreck",
                           "lorry_body",
                           "lorry_gear",
                           "rifle_metal",
                           "rifle_wood",
                           "lantern_frame",
                           "hanging_lamp_shade",
                           "floodlight_housing",
                           "pole",
                           "grass_patch"}) {
    SCOPED_TRACE(name);
    std::string error;
    const auto mesh = loadModel(
        fs::path(CAMPAIGN_CONTENT_DIR) / "resources/models" / (std::string(name) + ".gltf"),
        CAMPAIGN_CONTENT_DIR, error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_GT(mesh->indices.size(), 100u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh->vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], -0.5f, 1e-4f);
      EXPECT_NEAR(hi[a], 0.5f, 1e-4f);
    }
    EXPECT_EQ(trianglesFacingAway(*mesh), 0);
    EXPECT_TRUE(facesFlat(*mesh)) << "the script shades each face flat: drawn as a box's faces";
  }
}

// A prop of several materials is one file a part, drawn at one size: each part must span the
// whole prop's box, or the loader's fitting would move it against the others.
TEST(ModelFile, ThePartsOfAPropShareOneFrame) {
  const std::vector<std::vector<std::string>> props = {
      {"house_walls", "house_trim", "house_glass", "house_roof"},
      {"hut_walls", "hut_trim", "hut_glass", "hut_roof"},
      {"car_body", "car_glass", "car_trim"},
      {"wheel_tyre", "wheel_rim"},
      {"lorry_body", "lorry_gear", "lorry_glass"},
      {"rifle_metal", "rifle_wood"},
      {"lantern_glow", "lantern_frame"},
      {"hanging_lamp_bulb", "hanging_lamp_shade"},
      {"floodlight_lens", "floodlight_housing"}};
  for (const auto& parts : props) {
    std::vector<double> lo0, hi0;
    for (const std::string& name : parts) {
      SCOPED_TRACE(name);
      tinygltf::Model model;
      std::string error;
      ASSERT_TRUE(readGltf(fs::path(CAMPAIGN_CONTENT_DIR) / "resources/models" / (name + ".gltf"),
                           CAMPAIGN_CONTENT_DIR, model, error))
          << error;
      ASSERT_EQ(model.meshes.size(), 1u);
      const tinygltf::Accessor& at =
          model.accessors.at(model.meshes[0].primitives.at(0).attributes.at("POSITION"));
      if (lo0.empty()) {
        lo0 = at.minValues;
        hi0 = at.maxValues;
        continue;
      }
      EXPECT_EQ(at.minValues, lo0) << "reaches outside " << parts[0];
      EXPECT_EQ(at.maxValues, hi0) << "reaches outside " << parts[0];
    }
  }
}

std::string base64(const std::string& in) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    const std::size_t left = std::min<std::size_t>(3, in.size() - i);
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k)
      v = v << 8 | (k < left ? static_cast<unsigned char>(in[i + k]) : 0u);
    for (std::size_t d = 0; d < 4; ++d) out += d <= left ? kDigits[(v >> (18 - 6 * d)) & 63] : '=';
  }
  return out;
}

// A glTF file of one primitive with its buffer inline; `indexAccessor` replaces the indices'.
std::string gltfOf(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                   const std::string& indexAccessor = "") {
  std::string blob(reinterpret_cast<const char*>(positions.data()), positions.size() * 4);
  blob.append(reinterpret_cast<const char*>(indices.data()), indices.size() * 4);
  const std::string b64 = base64(blob);
  const std::size_t p = positions.size() * 4, n = indices.size() * 4;
  std::ostringstream s;
  s << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
    << R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"accessors":[)"
    << R"({"bufferView":0,"componentType":5126,"count":)" << positions.size() / 3
    << R"(,"type":"VEC3","min":[-10,-10,-10],"max":[10,10,10]},)"
    << (indexAccessor.empty() ? R"({"bufferView":1,"componentType":5125,"count":)" +
                                    std::to_string(indices.size()) + R"(,"type":"SCALAR"})"
                              : indexAccessor)
    << R"(],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" << p
    << R"(},{"buffer":0,"byteOffset":)" << p << R"(,"byteLength":)" << n << R"(}],)"
    << R"("buffers":[{"byteLength":)" << p + n << R"(,"uri":"data:application/octet-stream;base64,)"
    << b64 << R"("}]})";
  return s.str();
}

// The content folder the files below are read from.
fs::path root() {
  const fs::path r = fs::path(testing::TempDir()) / "model_content";
  fs::create_directories(r / "models");
  return r;
}

fs::path write(const std::string& name, const std::string& text) {
  const fs::path file = root() / "models" / name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TEST(ModelFile, TheFormatsFrameIsMirroredInXAndNormalsComeFromTheFaces) {
  // One triangle, counter-clockwise seen from +z (the format's front), at x 0..2, z 1..3.
  const fs::path file = write("front.gltf", gltfOf({0, 0, 1, 2, 0, 1, 0, 1, 3}, {0, 1, 2}));
  std::string error;
  const auto mesh = loadModel(file, root(), error);
  ASSERT_TRUE(mesh) << error;
  ASSERT_EQ(mesh->vertices.size(), 3u);
  // The corner at the format's +x lands at our -x; y and z keep their sense.
  EXPECT_NEAR(mesh->vertices[1].position.x, -0.5f, 1e-5f);
  EXPECT_NEAR(mesh->vertices[0].position.x, 0.5f, 1e-5f);
  EXPECT_NEAR(mesh->vertices[2].position.z, 0.5f, 1e-5f);
  EXPECT_NEAR(mesh->vertices[2].position.y, 0.5f, 1e-5f);
  EXPECT_EQ(trianglesFacingAway(*mesh), 0);
  // Its face looks down and to the front, +z, in the file and here alike.
  EXPECT_GT(mesh->vertices[0].normal.z, 0);
  EXPECT_LT(mesh->vertices[0].normal.y, 0);
}

TEST(ModelFile, ABrokenFileIsRefusedSayingWhat) {
  const std::vector<float> tri = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"notjson.gltf", "{ this is not", "notjson.gltf"},
      {"badindex.gltf", gltfOf(tri, {0, 1, 7}), "an index points past"},
      {"short.gltf",
       gltfOf(tri, {0, 1, 2},
              R"({"bufferView":1,"componentType":5125,"count":300,"type":"SCALAR"})"),
       "past the end of its buffer"},
      {"lines.gltf", gltfOf(tri, {0, 1}), "not whole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(loadModel(write(c.name, c.text), root(), error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(loadModel(root() / "absent.gltf", root(), error));
  EXPECT_NE(error.find("absent.gltf"), std::string::npos) << error;
}

// A file of one triangle whose buffer is the file `uri` names, holding positions then indices.
std::string gltfWithBufferFile(const std::string& uri) {
  return R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[{"attributes":{"POSITION":0},)"
         R"("indices":1}]}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,)"
         R"("type":"VEC3"},{"bufferView":1,"componentType":5125,"count":3,"type":"SCALAR"}],)"
         R"("bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,)"
         R"("byteLength":12}],"buffers":[{"byteLength":48,"uri":")" +
         uri + R"("}]})";
}

std::string triangleBytes() {
  const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::uint32_t i[3] = {0, 1, 2};
  return std::string(reinterpret_cast<const char*>(p), sizeof p) +
         std::string(reinterpret_cast<const char*>(i), sizeof i);
}

// Files made to harm the reader: each is refused, saying what is wrong, and nothing outside the
// content folder is read.
TEST(ModelFile, AHostileFileIsRefusedWithoutHarm) {
  std::ofstream(root() / "models/tri.bin", std::ios::binary) << triangleBytes();
  std::ofstream(fs::path(testing::TempDir()) / "outside.bin", std::ios::binary) << triangleBytes();
  fs::create_directories(root() / "models/folder.gltf");
  const std::string deep = R"({"asset":{"version":"2.0"},"extras":)" + std::string(20000, '[') +
                           std::string(20000, ']') + "}";
  const std::vector<float> tri = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // An offset near 2^64: added to anything it wraps round to a small number.
  const std::string wrapping =
      gltfOf(tri, {0, 1, 2},
             R"({"bufferView":1,"byteOffset":18446744073709551608,"componentType":5125,)"
             R"("count":3,"type":"SCALAR"})");
  std::string wrappingView = gltfOf(tri, {0, 1, 2});
  wrappingView.replace(wrappingView.find(R"("byteOffset":36)"), 15,
                       R"("byteOffset":18446744073709551608)");
  const std::string absolute = (fs::path(testing::TempDir()) / "outside.bin").string();
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"deep.gltf", deep, "nested deeper than"},
      {"wrap_accessor.gltf", wrapping, "past the end of its buffer"},
      {"wrap_view.gltf", wrappingView, "past the end of its buffer"},
      {"up.gltf", gltfWithBufferFile("../../outside.bin"), "outside.bin"},
      {"absolute.gltf", gltfWithBufferFile(absolute), "outside.bin"},
      {"bad.glb", std::string("glTF\x02\0\0\0\xff\xff\0\0", 12), "not a binary glTF"},
  };
  {
    // The same model with its buffer beside it loads: the cases above fail for their fault.
    std::string error;
    EXPECT_TRUE(loadModel(write("beside.gltf", gltfWithBufferFile("tri.bin")), root(), error))
        << error;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(loadModel(write(c.name, c.text), root(), error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(loadModel(root() / "models/folder.gltf", root(), error));
  EXPECT_NE(error.find("folder.gltf: is a folder"), std::string::npos) << error;
  EXPECT_FALSE(loadModel(fs::path(testing::TempDir()) / "outside.bin", root(), error));
  EXPECT_NE(error.find("outside the content folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace desktop
