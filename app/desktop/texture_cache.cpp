#include "texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace desktop {

GLuint uploadRgba(const void* pixels, int width, int height, bool repeat) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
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
  GlTexture t;
  const std::filesystem::path file = fileFor(path);
  if (SDL_Surface* loaded = std::filesystem::exists(file) ? IMG_Load(file.c_str()) : nullptr) {
    if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0)) {
      SDL_LockSurface(rgba);
      // Rows may be padded; copy them tight.
      std::vector<unsigned char> tight(static_cast<std::size_t>(rgba->w * rgba->h * 4));
      for (int y = 0; y < rgba->h; ++y)
        std::memcpy(tight.data() + static_cast<std::size_t>(y * rgba->w * 4),
                    static_cast<unsigned char*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w * 4));
      SDL_UnlockSurface(rgba);
      t = {uploadRgba(tight.data(), rgba->w, rgba->h, repeat), rgba->w, rgba->h};
      SDL_FreeSurface(rgba);
    }
    SDL_FreeSurface(loaded);
  } else {
    missing_.push_back(file.string());
  }
  return cache_.emplace(key, t).first->second;
}

}  // namespace desktop
