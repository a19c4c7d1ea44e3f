/*
 * Turns a content folder's scene list and scene files into engine scenes, error lists or JSON
 * descriptions. Each route that builds a scene parses the text, reads the document's local
 * templates, builds the objects and then resolves references, in that order. Installing defers
 * this work to a factory that runs when the engine needs the scene, while validation and
 * description run it at once in a scratch engine and keep only text or JSON. A template library
 * held by shared pointer serves every scene handled in one call, so shared templates are read on
 * first use and then reused.
 */
#include "platform/engine/scene_loader.h"

#include <filesystem>
#include <set>
#include <type_traits>
#include <variant>

#include "platform/engine/engine.h"
#include "platform/engine/scene_builder.h"
#include "platform/engine/widgets/button.h"

namespace engine {
namespace {

using scene_detail::Loc;
using scene_detail::SceneBuilder;
using scene_detail::TemplateLibrary;
namespace fs = std::filesystem;

struct SceneEntry {
  std::string name;
  std::string file;
};

// Accepts an integer or a non-empty string. An integer becomes its decimal text, so the entry 3
// yields "3" and leads to scenes/3.json; 1.5, null and "" are rejected with their place in the
// list.
std::string sceneName(const Json& entry, const Loc& at) {
  if (entry.is_number_integer()) return entry.dump();
  if (!entry.is_string() || entry.get<std::string>().empty())
    scene_detail::fail(at, nullptr, "expected a scene name, found " + describeJson(entry));
  return entry.get<std::string>();
}

// Returns the scenes in list order, which is also the order they are registered in. The first bad
// entry ends the read, so a caller gets either the whole list or an exception.
std::vector<SceneEntry> readSceneList(const std::string& contentRoot) {
  const std::string file = (fs::path(contentRoot) / "scenes.json").string();
  auto text = scene_detail::readFile(file);
  if (!text) throw SceneError(file + ": cannot read the scene list");
  Json doc = scene_detail::parseJson(*text, file);
  Loc at(file, "");
  scene_detail::expectObject(doc, at, nullptr, "the scene list");
  static constexpr std::string_view kListKeys[] = {"$schema", "scenes"};
  scene_detail::checkKeys(doc, kListKeys, at, nullptr);
  auto it = doc.find("scenes");
  if (it == doc.end() || !it->is_array())
    scene_detail::fail(
        at.key("scenes"), nullptr,
        "expected a list of scene names, found " + (it == doc.end() ? "none" : describeJson(*it)));
  std::vector<SceneEntry> out;
  std::set<std::string> seen;
  Loc list = at.key("scenes");
  for (std::size_t i = 0; i < it->size(); ++i) {
    std::string name = sceneName((*it)[i], list.index(i));
    // Duplicates are compared after conversion to text, so 3 and "3" clash: both would name the
    // same scene and file.
    if (!seen.insert(name).second)
      scene_detail::fail(list.index(i), nullptr, "scene \"" + name + "\" is listed twice");
    std::string sceneFile = (fs::path(contentRoot) / "scenes" / (name + ".json")).string();
    // With an error code, a path that cannot be examined counts as having no file and is reported
    // at its list entry, instead of raising a filesystem exception that callers catching
    // SceneError would miss.
    std::error_code ec;
    if (!fs::is_regular_file(sceneFile, ec))
      scene_detail::fail(list.index(i), nullptr, "scene \"" + name + "\" has no file " + sceneFile);
    out.push_back({std::move(name), std::move(sceneFile)});
  }
  return out;
}

void buildDocument(Engine& engine, const std::shared_ptr<TemplateLibrary>& library,
                   std::string_view text, const std::string& file, SceneBuilder::Mode mode) {
  // Shared ownership is needed because a TemplateDef points into this document and holds a share
  // of it to keep its node alive.
  auto doc = std::make_shared<const Json>(scene_detail::parseJson(text, file));
  SceneBuilder builder(engine, library, SceneBuilder::localTemplates(doc, file), mode);
  builder.buildScene(*doc, Loc(file, ""));
  // References wait until all objects exist, so one near the top of the file can name an object
  // built further down.
  builder.resolve();
}

void buildSceneFile(Engine& engine, const std::shared_ptr<TemplateLibrary>& library,
                    const std::string& file, SceneBuilder::Mode mode) {
  auto text = scene_detail::readFile(file);
  if (!text) throw SceneError(file + ": cannot read the scene file");
  buildDocument(engine, library, *text, file, mode);
}

// Objects are written as their path, and both an absent argument and a null object become JSON
// null; other values convert directly.
Json describeArgument(const OpArg& arg) {
  return std::visit(
      [](const auto& v) -> Json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return nullptr;
        else if constexpr (std::is_same_v<V, Object*>)
          return v ? Json(objectPath(v)) : Json(nullptr);
        else
          return v;
      },
      arg);
}

// Describes the object and, by recursion, its whole subtree. Position, rotation and scale are the
// local values, relative to the parent, with rotation in x, y, z, w order.
Json describeObject(const Object& o) {
  const Transform& t = o.transform();
  const Vec3& p = t.localPosition();
  const Quat& q = t.localRotation();
  const Vec3& s = t.localScale();
  Json out = {{"name", o.name()},
              {"tag", o.tag()},
              {"layer", o.layer()},
              {"active", o.activeSelf()},
              {"position", {p.x, p.y, p.z}},
              {"rotation", {q.x, q.y, q.z, q.w}},
              {"scale", {s.x, s.y, s.z}}};
  Json components = Json::array();
  for (const auto& c : o.components()) {
    // A component without type information is still listed, as "?" with its enabled flag. The
    // "fields" key appears on the first field written, so a type with no fields has no such key.
    const TypeInfo* type = c->type();
    Json entry = {{"type", type ? type->name : std::string("?")}, {"enabled", c->enabled()}};
    if (type)
      for (const FieldInfo& f : type->fields)
        entry["fields"][f.name] = readField(f.address(*c), *f.type);
    // Click bindings are read from the button itself, not through the field table. "onClick" is
    // created before the loop, so a button without bindings shows an empty array.
    if (const auto* button = dynamic_cast<const Button*>(c.get())) {
      Json& calls = entry["onClick"] = Json::array();
      for (const ClickBinding& b : button->bindings)
        calls.push_back(
            {{"target", b.target.get() ? Json(objectPath(b.target.get())) : Json(nullptr)},
             {"component", b.component},
             {"operation", b.operation},
             {"argument", describeArgument(b.argument)}});
    }
    components.push_back(std::move(entry));
  }
  out["components"] = std::move(components);
  Json children = Json::array();
  for (const Object* child : o.children()) children.push_back(describeObject(*child));
  out["children"] = std::move(children);
  return out;
}

}  // namespace

void installSceneList(Engine& engine, const std::string& contentRoot) {
  auto library = std::make_shared<TemplateLibrary>(contentRoot);
  // Only the list is read here; a scene's own file is read each time its factory runs, so errors
  // inside it surface then. The factory captures by value because it outlives this loop.
  for (auto& scene : readSceneList(contentRoot))
    engine.addScene(scene.name, [library, file = scene.file](Engine& e) {
      buildSceneFile(e, library, file, SceneBuilder::Mode::Scene);
    });
}

// Here `file` only labels messages and is not opened; the content comes from `text`, and shared
// templates from `contentRoot`.
void buildSceneFromText(Engine& engine, std::string_view text, const std::string& file,
                        const std::string& contentRoot) {
  buildDocument(engine, std::make_shared<TemplateLibrary>(contentRoot), text, file,
                SceneBuilder::Mode::Scene);
}

// Collects messages instead of throwing on the first. A broken list gives one message and ends the
// check; otherwise each scene adds at most one, since its build stops at the first exception.
std::vector<std::string> validateAllScenes(const std::string& contentRoot) {
  std::vector<SceneEntry> scenes;
  try {
    scenes = readSceneList(contentRoot);
  } catch (const SceneError& e) {
    return {e.what()};
  }
  auto library = std::make_shared<TemplateLibrary>(contentRoot);
  std::vector<std::string> errors;
  Engine scratch;
  for (const auto& scene : scenes) {
    std::string error;
    // Built as a template that yields nothing: the engine stages the objects, runs no hook and
    // throws them away.
    Template probe{scene.name, [&](Engine& e) -> Object* {
                     try {
                       // Exceptions are caught inside the callback, so the engine sees an ordinary
                       // null result and the next scene can still be checked.
                       buildSceneFile(e, library, scene.file, SceneBuilder::Mode::Validate);
                     } catch (const std::exception& ex) {
                       error = ex.what();
                     }
                     return nullptr;
                   }};
    scratch.instantiate(probe);
    if (!error.empty()) errors.push_back(error);
  }
  // Shared templates no scene places must still parse.
  std::error_code ec;
  // The error code lets a content folder without a templates directory pass as having none to
  // check.
  for (const auto& entry : fs::directory_iterator(fs::path(contentRoot) / "templates", ec)) {
    if (entry.path().extension() != ".json") continue;
    try {
      // The lookup takes the name without its extension, door.json as "door"; its result is
      // dropped because only a thrown error matters here.
      library->find(entry.path().stem().string());
    } catch (const SceneError& e) {
      errors.push_back(e.what());
    }
  }
  return errors;
}

Json describeScene(const std::string& contentRoot, const std::string& name) {
  const std::string file = (fs::path(contentRoot) / "scenes" / (name + ".json")).string();
  auto text = scene_detail::readFile(file);
  if (!text) throw SceneError(file + ": cannot read the scene file");
  auto library = std::make_shared<TemplateLibrary>(contentRoot);
  Engine scratch;
  Json out = Json::array();
  std::string error;
  // Built as a template that yields nothing, like validation: described while staged, then
  // thrown away without a hook run.
  Template probe{name, [&](Engine& e) -> Object* {
                   try {
                     auto doc = std::make_shared<const Json>(scene_detail::parseJson(*text, file));
                     SceneBuilder builder(e, library, SceneBuilder::localTemplates(doc, file),
                                          SceneBuilder::Mode::Scene);
                     builder.buildScene(*doc, Loc(file, ""));
                     builder.resolve();
                     // Must come after resolving, so references appear filled in, and before the
                     // callback returns, because the staged objects are discarded after that.
                     for (const Object* root : builder.roots())
                       out.push_back(describeObject(*root));
                   } catch (const std::exception& ex) {
                     error = ex.what();
                   }
                   return nullptr;
                 }};
  scratch.instantiate(probe);
  // Any failure inside the callback is raised again as a SceneError once the engine call is over,
  // so a partly filled array is never returned.
  if (!error.empty()) throw SceneError(error);
  return out;
}

}  // namespace engine
