#pragma once
// Materials kept in content/materials/<name>.json:
//   { "color": [r, g, b, a], "texture": "textures/brick", "tiling": 0.5, "emission": [r, g, b] }
// `texture` is a picture under content/resources (".png" implied), `tiling` the picture's
// repeats per metre on the surface, `emission` light the surface gives off whatever lights it.
// No GL here.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

// The texture name a material that cannot be read is drawn with: the picture cache's checker,
// never a file.
inline constexpr const char* kCheckerTexture = "*checker";

struct Material {
  glm::vec4 color{1, 1, 1, 1};
  std::string texture;  // resource path without extension; empty: none
  float tiling = 1;
  glm::vec3 emission{0, 0, 0};
  bool unlit = false;  // drawn in its colour alone (flashes, fire)
};

class MaterialLibrary {
 public:
  explicit MaterialLibrary(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}
  // The named material, read once; a missing or bad file is reported once (a line on the error
  // output, and in `problems`) and reads as the checker, so a typo shows but does not stop the
  // game.
  const Material& get(const std::string& name);
  const std::vector<std::string>& problems() const { return problems_; }

  // Parses one material file's text; throws std::runtime_error naming `where` and the key.
  static Material parse(const std::string& text, const std::string& where);

 private:
  std::filesystem::path root_;
  std::map<std::string, Material, std::less<>> cache_;
  std::vector<std::string> problems_;
};

}  // namespace desktop
