#pragma once
// References to content: pictures, textures, audio clips and other resources, by their path
// under the content folder (without extension), and templates that objects are created from.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/math.h"

namespace engine {

class Engine;
class Object;

template <class Tag>
struct Asset {
  std::string path;
  bool empty() const { return path.empty(); }
  explicit operator bool() const { return !path.empty(); }
  friend bool operator==(const Asset&, const Asset&) = default;
};

struct TextureTag {
  static constexpr const char* kind = "texture";
};
struct PictureTag {
  static constexpr const char* kind = "picture";
};
struct AudioClipTag {
  static constexpr const char* kind = "audio";
};
struct ResourceTag {
  static constexpr const char* kind = "resource";
};

using Texture = Asset<TextureTag>;
using Picture = Asset<PictureTag>;
using AudioClip = Asset<AudioClipTag>;
using Resource = Asset<ResourceTag>;

// A template: an object tree written once and created on demand. `build` creates the tree
// (inactive, not yet in the world) and returns its root; the engine places and activates it.
struct Template {
  std::string name;
  std::function<Object*(Engine&)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

}  // namespace engine
