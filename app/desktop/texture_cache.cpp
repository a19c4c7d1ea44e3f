#include "texture_cache.h"

#include <algorithm>
#include <cstdio>

#include "materials.h"
#include "picture_file.h"
#include "platform/engine/files.h"

namespace desktop {

GLuint uploadRgba(const void* pixels, int width, int height, bool repeat) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Four-byte pixels meet this alignment at every width: 3 pixels make a 12-byte row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (repeat) {
    glGenerateMipmap(GL_TEXTURE_2D);
    // One mip level at a time: a software rasterizer pays dearly for blending two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  } else {
    // GL's default minifying filter needs mipmaps, without which this texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return id;
}

TextureCache::~TextureCache() {
  for (auto& [path, t] : cache_)
    if (t.id) glDeleteTextures(1, &t.id);
}

std::filesystem::path TextureCache::fileFor(const std::string& path) const {
  std::filesystem::path p = root_ / "resources" / path;
  // "ui/logo" becomes "ui/logo.png", while "ui/logo.jpg" stays.
  if (!p.has_extension()) p += ".png";
  return p;
}

const GlTexture* TextureCache::relief(const std::string& path) {
  const std::string name = path + "_n";
  if (!cache_.count("r:" + name) && !std::filesystem::exists(fileFor(name))) {
    cache_.emplace("r:" + name, GlTexture{});
    return nullptr;
  }
  const GlTexture& t = get(name, true);
  return t.id ? &t : nullptr;
}

const GlTexture& TextureCache::get(const std::string& path, bool repeat) {
  const std::string key = (repeat ? "r:" : "c:") + path;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const std::filesystem::path file = fileFor(path);
  std::string error;
  std::optional<Picture> picture;
  std::error_code ec;
  // A picture the content names but does not ship is drawn in its colour alone, as sprites that
  // are only a tint (a fade) are meant to be; one that is there but broken shows as the checker.
  const bool absent =
      std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found;
  if (path == kCheckerTexture) {
    picture = checkerPicture();
  } else if (!engine::isInsideFolder(file, root_)) {
    error = file.string() + ": outside the content folder";
  } else if (absent) {
    error = file.string() + ": no such file";
  } else if (!(picture = decodePicture(file, error))) {
    picture = checkerPicture();
  }
  // Reported once for both of its uses.
  if (!error.empty() && std::find(missing_.begin(), missing_.end(), error) == missing_.end()) {
    std::fprintf(stderr, "picture %s %s: %s\n", path.c_str(),
                 picture ? "drawn as a checker" : "drawn in its colour alone", error.c_str());
    missing_.push_back(error);
  }
  if (!picture) return cache_.emplace(key, GlTexture{}).first->second;
  const GlTexture t{uploadRgba(picture->rgba.data(), picture->width, picture->height, repeat),
                    picture->width, picture->height};
  return cache_.emplace(key, t).first->second;
}

}  // namespace desktop
