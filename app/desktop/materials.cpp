/*
 * Turns material files into Material values and keeps them by name. `get` looks in the cache
 * first, then reads the file under the content root, has `parse` check and convert it, and stores
 * the outcome. `parse` reports trouble by throwing; `get` turns a throw or a failed read into the
 * checker material, so a failure is cached just like a success.
 */
#include "materials.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/files.h"

namespace desktop {
namespace {

using nlohmann::json;

glm::vec4 colour(const json& v, const std::string& where, const char* key) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4)
    throw std::runtime_error(where + ": \"" + key + "\": expected [r, g, b] or [r, g, b, a]");
  // Alpha starts at 1, so a three-number colour is opaque: [1, 0, 0] gives (1, 0, 0, 1).
  glm::vec4 c{1, 1, 1, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) throw std::runtime_error(where + ": \"" + key + "\": expected numbers");
    c[static_cast<int>(i)] = v[i].get<float>();
  }
  return c;
}

}  // namespace

Material MaterialLibrary::parse(const std::string& text, const std::string& where) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    throw std::runtime_error(where + ": " + e.what());
  }
  if (!j.is_object()) throw std::runtime_error(where + ": expected an object");
  Material m;
  for (const auto& [key, v] : j.items()) {
    if (key == "color") {
      m.color = colour(v, where, "color");
    } else if (key == "texture") {
      if (!v.is_string()) throw std::runtime_error(where + ": \"texture\": expected a path");
      m.texture = v.get<std::string>();
    } else if (key == "tiling") {
      if (!v.is_number() || v.get<float>() <= 0)
        throw std::runtime_error(where + ": \"tiling\": expected a number above 0");
      m.tiling = v.get<float>();
    } else if (key == "emission") {
      // Emission shares the colour reader, so a fourth number is accepted and then dropped.
      m.emission = glm::vec3(colour(v, where, "emission"));
    } else if (key == "unlit") {
      if (!v.is_boolean()) throw std::runtime_error(where + ": \"unlit\": expected true or false");
      m.unlit = v.get<bool>();
    } else if (key != "$comment") {
      // A misspelt key is an error rather than silently ignored; absent keys keep Material's
      // defaults.
      throw std::runtime_error(where + ": unknown key \"" + key + "\"");
    }
  }
  return m;
}

const Material& MaterialLibrary::get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  Material m;
  // The empty name gives the default material, with no file read and no problem recorded.
  if (!name.empty()) {
    const std::filesystem::path file = root_ / "materials" / (name + ".json");
    const engine::FileRead in = engine::readWholeFile(file);
    std::string problem = in.error;
    if (in) {
      try {
        m = parse(in.bytes, file.string());
      } catch (const std::exception& e) {
        problem = e.what();
      }
    }
    if (!problem.empty()) {
      std::fprintf(stderr, "material %s drawn as a checker: %s\n", name.c_str(), problem.c_str());
      problems_.push_back(problem);
      m = Material{};
      m.texture = kCheckerTexture;
    }
  }
  // References into a std::map survive later insertions, so the one returned stays valid while the
  // library lives.
  return cache_.emplace(name, m).first->second;
}

}  // namespace desktop
