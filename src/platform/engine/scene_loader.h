#pragma once
// Scene files: content/scenes.json lists the scenes in build order, content/scenes/<name>.json
// holds each, content/templates/<Name>.json the templates every scene may use. The format is
// written down in docs/scene-format.md.
//
// A scene is built inside the engine's staging (see Engine::addScene): every object is created
// first, then references are filled, so they may point forward. Any error throws a SceneError
// whose message names the file, the JSON pointer (and object path where known) and what was
// expected; the engine then drops everything the scene had created.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/field_value.h"

namespace engine {

class Engine;

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads <contentRoot>/scenes.json and registers every listed scene with the engine, in order.
// Scene files are read when their scene loads. Throws SceneError for a list that does not
// parse or names a scene without a file.
void installSceneList(Engine& engine, const std::string& contentRoot);

// Builds a scene from JSON text into the engine (call it from a scene factory, or inside
// staging). `file` names the text in messages; templates are looked up under `contentRoot`.
void buildSceneFromText(Engine& engine, std::string_view text, const std::string& file,
                        const std::string& contentRoot);

// Builds every listed scene, and every template it names, in a scratch engine without
// running any component. Returns one message per scene that fails (empty: all load).
std::vector<std::string> validateAllScenes(const std::string& contentRoot);

// The listed scene `name` as the loader builds it, before any component runs: each root object
// with its name, tag, layer, active flag, local transform, children and components (type,
// enabled, every reflected field as scene data writes it, a button's click bindings). Two
// files that load alike describe alike, whatever their layout or templates. Throws SceneError
// when the scene does not load.
Json describeScene(const std::string& contentRoot, const std::string& name);

}  // namespace engine
