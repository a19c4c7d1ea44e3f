#pragma once
// Pictures from the content folder as GL textures: "<content>/resources/<path>.png" (or the
// path as given when it has an extension), loaded once and kept. A picture that is missing or
// cannot be used is logged once, naming the file and the fault: a missing one reads as 0 (its
// item is drawn in its colour alone), a broken one as a magenta checker.
#include <epoxy/gl.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace desktop {

struct GlTexture {
  GLuint id = 0;
  int width = 0, height = 0;
};

class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // `repeat`: tiles on surfaces (mipmapped); otherwise clamped for UI pictures.
  const GlTexture& get(const std::string& path, bool repeat);
  // What was wrong with each picture that could not be used.
  const std::vector<std::string>& missing() const { return missing_; }
  // The relief of a surface's picture ("<path>_n": its normal, roughness in alpha), or null
  // where it has none; tiled as the picture is.
  const GlTexture* relief(const std::string& path);
  // The file a resource path names.
  std::filesystem::path fileFor(const std::string& path) const;

 private:
  std::filesystem::path root_;
  std::map<std::string, GlTexture, std::less<>> cache_;
  std::vector<std::string> missing_;
};

// Uploads 8-bit RGBA rows (top row first).
GLuint uploadRgba(const void* pixels, int width, int height, bool repeat);

}  // namespace desktop
