/*
 * Turns scene and template JSON into live objects with components, bindings and references. The
 * build walks the document top down, creating an object, then its components and fields, then its
 * children, while references by path are only recorded, because their targets may come later;
 * resolve() must run after the build to fill them in. Templates come from the scene's own set or
 * the library, and one held as a reference is built later by a fresh builder. Places are tracked
 * as Loc chains, so a failure throws SceneError naming file and JSON pointer. Validation also
 * builds templates that are only named.
 */
#include "platform/engine/scene_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/files.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/button.h"

namespace engine::scene_detail {
namespace {

// Bounds the recursion of buildObject. Depth starts at 0 for a root and grows by one per child
// level and per instance, so a template chain counts too, and depth 201 is refused.
constexpr int kMaxDepth = 200;

constexpr std::string_view kObjectKeys[] = {"name",       "tag",       "layer",      "active",
                                            "persistent", "transform", "components", "children"};
constexpr std::string_view kInstanceKeys[] = {"instance",  "name",       "tag",       "layer",
                                              "active",    "persistent", "transform", "components",
                                              "overrides", "children"};
constexpr std::string_view kTransformKeys[] = {"position", "rotation", "scale"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields", "onClick", "events"};
constexpr std::string_view kOverrideKeys[] = {"object", "type", "fields"};
constexpr std::string_view kBindingKeys[] = {"target", "component", "operation", "argument"};
constexpr std::string_view kSceneKeys[] = {"$schema", "templates", "objects"};

std::string joined(Keys keys) {
  std::string out;
  for (auto k : keys) {
    if (!out.empty()) out += ", ";
    out += std::string(k);
  }
  return out;
}

// Escapes a key for use in a JSON pointer, where a slash separates steps and a tilde starts an
// escape: "a/b~c" becomes "a~1b~0c".
std::string escapePointer(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// Null means the key is absent; a key written with the value null still gives a pointer, so
// callers can reject it as a value of the wrong type.
const Json* member(const Json& j, std::string_view key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// Only an absent key yields the fallback; a present value of another kind fails, null included,
// and nothing is converted: 1 is no bool and 1.0 is no int.
template <class T>
T get(const Json& j, std::string_view key, const Loc& at, const Object* owner, T fallback) {
  const Json* v = member(j, key);
  if (!v) return fallback;
  constexpr const char* expected = std::is_same_v<T, bool>  ? "true or false"
                                   : std::is_same_v<T, int> ? "an integer"
                                                            : "a string";
  bool ok = std::is_same_v<T, bool>  ? v->is_boolean()
            : std::is_same_v<T, int> ? v->is_number_integer()
                                     : v->is_string();
  if (!ok)
    fail(at.key(key), owner, std::string("expected ") + expected + ", found " + describeJson(*v));
  if constexpr (std::is_same_v<T, int>) {
    // The library's conversion to int would silently narrow, so 3000000000 has to be caught before
    // it.
    if (!fitsInt(*v)) fail(at.key(key), owner, describeJson(*v) + " is outside the int range");
  }
  return v->get<T>();
}

const Json& arrayAt(const Json& j, std::string_view key, const Loc& at, const Object* owner) {
  static const Json empty = Json::array();
  const Json* v = member(j, key);
  if (!v) return empty;
  if (!v->is_array()) fail(at.key(key), owner, "expected a list, found " + describeJson(*v));
  return *v;
}

// What an operation accepts, as the engine converts button arguments (see callOperation).
bool argumentFits(ArgKind want, const OpArg& have) {
  // An int also serves for a number or a bool, but not the other way round: 3 fits a Float
  // operation while 2.5 does not fit an Int one. Leaving the argument out fits String and Object
  // but not Int, Float or Bool.
  switch (want) {
    case ArgKind::None:
      return true;
    case ArgKind::Int:
      return std::holds_alternative<int>(have);
    case ArgKind::Float:
      return std::holds_alternative<float>(have) || std::holds_alternative<int>(have);
    case ArgKind::String:
      return std::holds_alternative<std::string>(have) ||
             std::holds_alternative<std::monostate>(have);
    case ArgKind::Bool:
      return std::holds_alternative<bool>(have) || std::holds_alternative<int>(have);
    case ArgKind::Object:
      return std::holds_alternative<std::monostate>(have);
  }
  return false;
}

const char* argKindName(ArgKind k) {
  constexpr const char* names[] = {"no argument", "an integer",    "a number",
                                   "a string",    "true or false", "an object"};
  return names[static_cast<int>(k)];
}

OpArg bindingArgument(const Json* arg, const Loc& at, const Object* owner) {
  if (!arg) return {};
  if (arg->is_boolean()) return arg->get<bool>();
  // Tested before is_number, which is also true of integers: 2 becomes an int and 2.0 a float.
  if (arg->is_number_integer()) {
    if (fitsInt(*arg)) return arg->get<int>();
    fail(at, owner, describeJson(*arg) + " is outside the int range");
  } else if (arg->is_number()) {
    if (!fitsFloat(*arg)) fail(at, owner, describeJson(*arg) + " is outside the float range");
    return arg->get<float>();
  }
  if (arg->is_string()) return arg->get<std::string>();
  fail(at, owner,
       "expected an integer, number, string or bool argument, found " + describeJson(*arg));
}

bool hasOperation(const Object& o, std::string_view component, std::string_view op) {
  for (const auto& c : o.components()) {
    if (!c->type() || (!component.empty() && c->type()->name != component)) continue;
    if (c->type()->op(op)) return true;
  }
  return false;
}

// Takes the first match in component order, so a second component of the same type cannot be
// picked by name.
Component* componentOfType(const Object& o, std::string_view type) {
  for (const auto& c : o.components())
    if (c->type() && c->type()->name == type) return c.get();
  return nullptr;
}

}  // namespace

// ---- places and messages ----

std::optional<std::string> readFile(const std::string& path) {
  FileRead r = readWholeFile(path);
  if (r.status == ReadStatus::Missing) return std::nullopt;
  if (!r) throw SceneError(r.error);
  return std::move(r.bytes);
}

void expectObject(const Json& j, const Loc& at, const Object* owner, const char* what) {
  if (!j.is_object())
    fail(at, owner, std::string("expected ") + what + " (a JSON object), found " + describeJson(j));
}

// Rejects misspelled keys, which would otherwise be ignored without a word. j must already be
// known to be an object, since the iterators of other JSON values have no usable key().
void checkKeys(const Json& j, Keys allowed, const Loc& at, const Object* owner) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
    fail(at.key(it.key()), owner,
         "unknown key \"" + it.key() + "\" (expected one of: " + joined(allowed) + ")");
  }
}

// Walks up the parents recursively to the base text. index_ holds the position plus one, so that
// zero can mean a key: a stored 3 under "/objects" gives "/objects/2". The parents are reached by
// pointer and must still exist.
std::string Loc::pointer() const {
  if (!up_) return base_;
  std::string mine = index_ ? std::to_string(index_ - 1) : escapePointer(key_);
  return up_->pointer() + "/" + mine;
}

// Throws with text such as "level.json: /objects/0 (object Menu, Button.onClick): message"; the
// bracket is left out without object and label. An empty pointer, the whole document, is shown as
// "/".
void fail(const Loc& at, const Object* object, const std::string& message,
          const std::string& label) {
  const std::string pointer = at.pointer();
  std::string out = at.file() + ": ";
  out += pointer.empty() ? std::string_view("/") : std::string_view(pointer);
  std::string detail;
  if (object) detail = "object " + objectPath(object);
  if (!label.empty()) {
    if (!detail.empty()) detail += ", ";
    detail += label;
  }
  if (!detail.empty()) out += " (" + detail + ")";
  throw SceneError(out + ": " + message);
}

Json parseJson(std::string_view text, const std::string& file) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    // A syntax error, and also a number beyond double ("1e400"), which the library reports as
    // out of range rather than as a parse error, and without its place.
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    if (auto close = what.find("] ");
        what.starts_with("[json.exception") && close != std::string::npos)
      what = what.substr(close + 2);
    if (e.id == 406) {
      // The message carries the number in single quotes; searching the text for it recovers a
      // place. Line and column count from 1: with the last newline at offset 9 and the number at
      // offset 12, the column is 12 - 10 + 1 = 3.
      const auto open = what.find('\''), close = what.rfind('\'');
      if (open != std::string::npos && close > open) {
        const std::string number = what.substr(open + 1, close - open - 1);
        if (const auto at = text.find(number); at != std::string_view::npos) {
          const auto before = text.substr(0, at);
          const auto line = 1 + std::count(before.begin(), before.end(), '\n');
          const auto lineStart = before.rfind('\n');
          const auto column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
          what = "number " + number + " at line " + std::to_string(line) + ", column " +
                 std::to_string(column) + " is outside the range of a double";
        }
      }
    }
    throw SceneError(file + ": " + what);
  }
}

// ---- templates ----

std::shared_ptr<const TemplateDef> TemplateLibrary::find(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  // A template name must be a bare file name, so that the lookup stays in the templates folder;
  // "ui/Box" or ".hidden" counts as not found.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.starts_with("."))
    return nullptr;
  std::string file = (std::filesystem::path(root_) / "templates" / (name + ".json")).string();
  auto text = readFile(file);
  // A miss is not cached, so a file added later is found by the next call.
  if (!text) return nullptr;
  auto def = std::make_shared<TemplateDef>();
  def->name = name;
  def->doc = std::make_shared<const Json>(parseJson(*text, file));
  // Points into doc, which the definition holds to keep the node alive.
  def->node = def->doc.get();
  def->file = file;
  cache_.emplace(name, def);
  return def;
}

std::shared_ptr<const TemplateDefs> SceneBuilder::localTemplates(
    const std::shared_ptr<const Json>& doc, const std::string& file) {
  auto defs = std::make_shared<TemplateDefs>();
  if (!doc->is_object()) return defs;
  const Json* templates = member(*doc, "templates");
  if (!templates) return defs;
  Loc at(file, "/templates");
  expectObject(*templates, at, nullptr, "templates by name");
  for (auto it = templates->begin(); it != templates->end(); ++it) {
    auto def = std::make_shared<TemplateDef>();
    def->name = it.key();
    // Shares ownership of the whole scene document, since node points into it and the definition
    // may outlive the load through a TemplateRef's build function.
    def->doc = doc;
    def->node = &it.value();
    def->file = file;
    def->pointer = "/templates/" + escapePointer(it.key());
    defs->emplace(it.key(), std::move(def));
  }
  return defs;
}

SceneBuilder::SceneBuilder(Engine& engine, std::shared_ptr<TemplateLibrary> library,
                           std::shared_ptr<const TemplateDefs> local, Mode mode)
    : engine_(engine), library_(std::move(library)), local_(std::move(local)), mode_(mode) {
  if (!local_) local_ = std::make_shared<TemplateDefs>();
}

std::shared_ptr<const TemplateDef> SceneBuilder::findTemplate(const std::string& name,
                                                              const Loc& at, const Object* owner) {
  // A scene's own template hides a library file of the same name.
  if (auto it = local_->find(name); it != local_->end()) return it->second;
  if (auto def = library_->find(name)) return def;
  fail(at, owner,
       "no template named \"" + name + "\" (looked in this scene's templates and in " +
           (std::filesystem::path(library_->contentRoot()) / "templates" / (name + ".json"))
               .string() +
           ")");
}

TemplateRef SceneBuilder::templateRefFor(const std::shared_ptr<const TemplateDef>& def) {
  // One builder gives one Template per name, so fields naming the same template share it. In
  // validation this also queues a name only once, which lets resolve() end even when templates
  // name each other.
  if (auto it = refs_.find(def->name); it != refs_.end()) return it->second;
  auto t = std::make_shared<Template>();
  t->name = def->name;
  // Captures shared pointers by value because the function may run after this builder is gone. A
  // fresh builder in Runtime mode starts with its own building_ and deferred lists, and resolves
  // them before the root is handed out.
  t->build = [library = library_, local = local_, def](Engine& e) {
    SceneBuilder b(e, library, local, Mode::Runtime);
    Object* root = b.buildTemplate(*def);
    b.resolve();
    return root;
  };
  refs_.emplace(def->name, t);
  if (mode_ == Mode::Validate) named_.push_back(def);
  return t;
}

// ---- objects ----

void SceneBuilder::buildScene(const Json& doc, const Loc& at) {
  expectObject(doc, at, nullptr, "a scene");
  checkKeys(doc, kSceneKeys, at, nullptr);
  const Json& objects = arrayAt(doc, "objects", at, nullptr);
  Loc list = at.key("objects");
  for (std::size_t i = 0; i < objects.size(); ++i)
    roots_.push_back(buildObject(objects[i], nullptr, list.index(i), nullptr, 0));
  // Validation also builds the templates the scene defines but never places.
  if (mode_ == Mode::Validate)
    for (const auto& [name, def] : *local_) templateRefFor(def);
}

Object* SceneBuilder::buildTemplate(const TemplateDef& def) {
  Loc at(def.file, def.pointer);
  // While a name is on building_, an instance of it is refused and an object built without a scope
  // becomes the template's root.
  building_.push_back(def.name);
  Object* root = buildObject(*def.node, nullptr, at, nullptr, 0);
  building_.pop_back();
  return root;
}

// scope is the object from which "./" paths start, or null outside templates; children inherit it
// unchanged. Object keys are applied before components and children, and the name is read before
// the object exists, so an error in it is reported against the parent.
Object* SceneBuilder::buildObject(const Json& j, Object* parent, const Loc& at, Object* scope,
                                  int depth) {
  if (depth > kMaxDepth)
    fail(at, parent, "objects nested deeper than " + std::to_string(kMaxDepth));
  expectObject(j, at, parent, "an object");
  if (j.contains("instance")) return buildInstance(j, parent, at, depth);
  Object& o = engine_.createObject(get<std::string>(j, "name", at, parent, "Object"), parent);
  checkKeys(j, kObjectKeys, at, &o);
  // A template's root is where its "./" paths start.
  if (!scope && !building_.empty()) scope = &o;
  applyObjectKeys(o, j, at, false);
  const Json& components = arrayAt(j, "components", at, &o);
  Loc list = at.key("components");
  for (std::size_t i = 0; i < components.size(); ++i)
    addComponent(o, components[i], list.index(i), scope);
  buildChildren(o, j, at, scope, depth);
  return &o;
}

// What an instance entry writes ("./" paths in its overrides and extra children) starts at the
// instance's root.
Object* SceneBuilder::buildInstance(const Json& j, Object* parent, const Loc& at, int depth) {
  checkKeys(j, kInstanceKeys, at, parent);
  const Json& nameValue = j["instance"];
  if (!nameValue.is_string())
    fail(at.key("instance"), parent, "expected a template name, found " + describeJson(nameValue));
  const std::string name = nameValue.get<std::string>();
  auto def = findTemplate(name, at.key("instance"), parent);
  // Looks only at the chain being built: A holding B holding A fails at the second A, while two
  // copies of A side by side are accepted.
  if (std::find(building_.begin(), building_.end(), name) != building_.end())
    fail(at.key("instance"), parent, "template \"" + name + "\" contains itself");
  building_.push_back(name);
  Loc inner(def->file, def->pointer);
  // A null scope makes the template's root its own starting point, whatever template the instance
  // entry itself lies in.
  Object* root = buildObject(*def->node, parent, inner, nullptr, depth + 1);
  building_.pop_back();
  // Runs after the template's own keys, so values in the entry win and absent ones keep what the
  // template set.
  applyObjectKeys(*root, j, at, true);
  // Components an instance adds come after the template's own, before the overrides.
  const Json& components = arrayAt(j, "components", at, root);
  Loc added = at.key("components");
  for (std::size_t i = 0; i < components.size(); ++i)
    addComponent(*root, components[i], added.index(i), root);
  const Json& overrides = arrayAt(j, "overrides", at, root);
  Loc list = at.key("overrides");
  // Overrides run before the entry's extra children exist, so their paths reach only objects the
  // template built.
  for (std::size_t i = 0; i < overrides.size(); ++i)
    applyOverride(*root, overrides[i], list.index(i), root);
  buildChildren(*root, j, at, root, depth);
  return root;
}

void SceneBuilder::applyObjectKeys(Object& o, const Json& j, const Loc& at, bool instance) {
  if (instance && j.contains("name")) o.setName(get<std::string>(j, "name", at, o.parent(), ""));
  if (j.contains("tag")) o.setTag(get<std::string>(j, "tag", at, &o, "Untagged"));
  if (j.contains("layer")) {
    int layer = get<int>(j, "layer", at, &o, 0);
    if (layer < 0 || layer > 31)
      fail(at.key("layer"), &o, "expected a layer 0..31, found " + std::to_string(layer));
    o.setLayer(layer);
  }
  if (j.contains("active")) o.setActive(get<bool>(j, "active", at, &o, true));
  // Only true has an effect, so an instance cannot undo a template's setting. A template marked
  // persistent fails when placed below a parent, because its root is then not a root object.
  if (get<bool>(j, "persistent", at, &o, false)) {
    if (o.parent()) fail(at.key("persistent"), &o, "only root objects can be persistent");
    engine_.dontDestroyOnLoad(&o);
  }
  if (const Json* t = member(j, "transform")) applyTransform(o, *t, at.key("transform"));
}

void SceneBuilder::applyTransform(Object& o, const Json& j, const Loc& at) {
  expectObject(j, at, &o, "a transform");
  checkKeys(j, kTransformKeys, at, &o);
  // assignField needs a sink for references; vectors and rotations hold none, so this one does
  // nothing.
  struct NoRefs : ReferenceSink {
    void objectRef(Ref<Object>&, const std::string&, const std::string&) override {}
    void componentRef(void*, const FieldType&, const std::string&, const std::string&) override {}
    void templateRef(TemplateRef&, const std::string&, const std::string&) override {}
  } none;
  auto set = [&](std::string_view key, void* field, const FieldType& type) {
    const Json* v = member(j, key);
    if (!v) return;
    try {
      assignField(field, type, *v, none);
    } catch (const FieldValueError& e) {
      fail(at.key(key), &o, e.what());
    }
  };
  Transform& t = o.transform();
  // Starts from the current values, so an instance giving only a position keeps the template's
  // rotation and scale. Nothing is set until the three keys have been read.
  Vec3 position = t.localPosition(), scale = t.localScale();
  Quat rotation = t.localRotation();
  set("position", &position, FieldTypeOf<Vec3>::get());
  set("rotation", &rotation, FieldTypeOf<Quat>::get());
  set("scale", &scale, FieldTypeOf<Vec3>::get());
  t.setLocalPosition(position);
  t.setLocalRotation(rotation);
  t.setLocalScale(scale);
}

void SceneBuilder::buildChildren(Object& o, const Json& j, const Loc& at, Object* scope,
                                 int depth) {
  const Json& children = arrayAt(j, "children", at, &o);
  Loc list = at.key("children");
  for (std::size_t i = 0; i < children.size(); ++i)
    buildObject(children[i], &o, list.index(i), scope, depth + 1);
}

// ---- components ----

void SceneBuilder::addComponent(Object& o, const Json& j, const Loc& at, Object* scope) {
  expectObject(j, at, &o, "a component");
  checkKeys(j, kComponentKeys, at, &o);
  const Json* typeName = member(j, "type");
  if (!typeName || !typeName->is_string())
    fail(typeName ? at.key("type") : at, &o,
         "expected a component type name, found " + (typeName ? describeJson(*typeName) : "none"));
  const TypeInfo* type = TypeRegistry::instance().byName(typeName->get<std::string>());
  if (!type) fail(at.key("type"), &o, "unknown component type " + typeName->dump());
  // The component joins the object before its fields are read: deferred references and bindings
  // keep addresses inside it until resolve(), so it has to be in its final place.
  Component& c = o.addComponent(type->create(), type, type->hooks, type->runners);
  if (!get<bool>(j, "enabled", at, &o, true)) c.setEnabled(false);
  if (const Json* fields = member(j, "fields")) {
    expectObject(*fields, at.key("fields"), &o, "fields by name");
    applyFields(c, *fields, at.key("fields"), scope);
  }
  if (const Json* onClick = member(j, "onClick")) {
    auto* button = dynamic_cast<Button*>(&c);
    if (!button)
      fail(at.key("onClick"), &o, "only a Button has onClick bindings, not " + type->name);
    if (!onClick->is_array())
      fail(at.key("onClick"), &o, "expected a list of bindings, found " + describeJson(*onClick));
    addBindings(button->bindings, o, *onClick, at.key("onClick"), scope, "Button.onClick");
  }
  if (const Json* events = member(j, "events")) {
    auto* source = dynamic_cast<EventSource*>(&c);
    if (!source) fail(at.key("events"), &o, type->name + " has no events to bind");
    const Loc eventsAt = at.key("events");  // a child place points at its parent: keep it alive
    expectObject(*events, eventsAt, &o, "events by name");
    for (auto it = events->begin(); it != events->end(); ++it) {
      const Loc here = eventsAt.key(it.key());
      std::vector<ClickBinding>* list = source->eventBindings(it.key());
      if (!list)
        fail(here, &o,
             type->name + " has no event \"" + it.key() +
                 "\" (its events: " + source->eventNames() + ")");
      if (!it->is_array())
        fail(here, &o, "expected a list of bindings, found " + describeJson(*it));
      addBindings(*list, o, *it, here, scope, type->name + "." + it.key());
    }
  }
}

// Writes fields through assignField, which calls back into this builder's reference methods; those
// see only the field and a path below it, so ctx_ supplies the place, owner, scope and label.
void SceneBuilder::applyFields(Component& c, const Json& fields, const Loc& at, Object* scope) {
  const TypeInfo& type = *c.type();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    Loc here = at.key(it.key());
    const FieldInfo* f = type.field(it.key());
    if (!f) {
      std::string known;
      for (const auto& k : type.fields) {
        if (!known.empty()) known += ", ";
        known += k.name;
      }
      fail(here, &c.object(),
           type.name + " has no field \"" + it.key() +
               "\" (its fields: " + (known.empty() ? "none" : known) + ")");
    }
    // Holds the address of here, so it is valid only during this turn of the loop; deferred
    // entries store the pointer as text instead.
    ctx_ = {&here, &c.object(), scope, type.name + "." + f->name};
    try {
      assignField(f->address(c), *f->type, it.value(), *this);
    } catch (const FieldValueError& e) {
      // Rebuild the place below the field so the pointer reaches the offending element.
      std::string where = here.pointer() + e.where();
      throw SceneError(here.file() + ": " + where + " (object " + objectPath(&c.object()) + ", " +
                       ctx_.label + "): " + e.what());
    }
  }
}

void SceneBuilder::applyOverride(Object& root, const Json& j, const Loc& at, Object* scope) {
  expectObject(j, at, &root, "an override");
  checkKeys(j, kOverrideKeys, at, &root);
  // Without "object" the override means the root; "./Panel/Icon" looks for "Panel/Icon" below it.
  // A path without the leading "./" is refused rather than searched for in the scene.
  std::string path = get<std::string>(j, "object", at, &root, ".");
  Object* target = path == "." ? &root : nullptr;
  if (!target && path.starts_with("./")) target = root.findChild(std::string_view(path).substr(2));
  if (!target)
    fail(at.key("object"), &root,
         "no object \"" + path + "\" in this instance (write \".\" or \"./Child\")");
  std::string type = get<std::string>(j, "type", at, target, "");
  Component* c = componentOfType(*target, type);
  if (!c)
    fail(at.key("type"), target,
         "the object has no " + (type.empty() ? "component type" : type) + " to override");
  if (const Json* fields = member(j, "fields")) {
    expectObject(*fields, at.key("fields"), target, "fields by name");
    applyFields(*c, *fields, at.key("fields"), scope);
  }
}

// Checks what the document alone can tell, then defers the target. Without a component name, the
// operation can be looked up only when the target is known, which resolveOne does.
void SceneBuilder::addBindings(std::vector<ClickBinding>& bindings, Object& o, const Json& list,
                               const Loc& at, Object* scope, const std::string& label) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    Loc here = at.index(i);
    const Json& e = list[i];
    expectObject(e, here, &o, "a click binding");
    checkKeys(e, kBindingKeys, here, &o);
    const Json* target = member(e, "target");
    if (!target || !target->is_string())
      fail(target ? here.key("target") : here, &o,
           "expected a target object path, found " + (target ? describeJson(*target) : "none"));
    const Json* opName = member(e, "operation");
    if (!opName || !opName->is_string())
      fail(opName ? here.key("operation") : here, &o,
           "expected an operation name, found " + (opName ? describeJson(*opName) : "none"));
    ClickBinding binding;
    binding.component = get<std::string>(e, "component", here, &o, "");
    binding.operation = opName->get<std::string>();
    binding.argument = bindingArgument(member(e, "argument"), here.key("argument"), &o);
    if (!binding.component.empty()) {
      const TypeInfo* type = TypeRegistry::instance().byName(binding.component);
      if (!type)
        fail(here.key("component"), &o, "unknown component type \"" + binding.component + "\"");
      const OpInfo* op = type->op(binding.operation);
      if (!op)
        fail(here.key("operation"), &o,
             binding.component + " has no operation \"" + binding.operation + "\"");
      if (!argumentFits(op->arg, binding.argument))
        fail(here.key("argument"), &o,
             binding.component + "." + binding.operation + " takes " + argKindName(op->arg) +
                 ", found " + describeJson(e.value("argument", Json())));
    }
    bindings.push_back(std::move(binding));
    Deferred d{Deferred::Kind::Binding};
    // The list and an index are stored rather than the element's address, because later push_backs
    // may move the elements.
    d.bindings = &bindings;
    d.binding = bindings.size() - 1;
    d.path = target->get<std::string>();
    d.owner = &o;
    d.scope = scope;
    // The file name is kept by address and must outlive resolve(); the pointer is stored as text
    // because here ends with this turn.
    d.file = &here.file();
    d.pointer = here.key("target").pointer();
    d.label = label;
    defer(std::move(d));
  }
}

// ---- references ----

void SceneBuilder::objectRef(Ref<Object>& field, const std::string& path,
                             const std::string& where) {
  Deferred d{Deferred::Kind::Object};
  // The field is written only in resolve(), so it must not move until then. where leads from the
  // field's place to the element, for example "/2" in a list.
  d.field = &field;
  d.path = path;
  d.pointer = ctx_.at->pointer() + where;
  defer(std::move(d));
}

void SceneBuilder::componentRef(void* field, const FieldType& type, const std::string& path,
                                const std::string& where) {
  Deferred d{Deferred::Kind::Component};
  d.field = field;
  d.type = &type;
  d.path = path;
  d.pointer = ctx_.at->pointer() + where;
  defer(std::move(d));
}

// Handled at once, unlike paths: a template is found by name and needs no object of the scene to
// exist.
void SceneBuilder::templateRef(TemplateRef& field, const std::string& name,
                               const std::string& where) {
  Loc at(ctx_.at->file(), ctx_.at->pointer() + where);
  field = templateRefFor(findTemplate(name, at, ctx_.owner));
}

void SceneBuilder::defer(Deferred d) {
  // Bindings arrive with these already filled in; they are added outside applyFields, where ctx_
  // may still describe an earlier field.
  if (d.kind != Deferred::Kind::Binding) {
    d.owner = ctx_.owner;
    d.scope = ctx_.scope;
    d.file = &ctx_.at->file();
    d.label = ctx_.label;
  }
  deferred_.push_back(std::move(d));
}

void SceneBuilder::failAt(const Deferred& d, const std::string& message) const {
  fail(Loc(*d.file, d.pointer), d.owner, message, d.label);
}

Object* SceneBuilder::findFromRoots(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  // Roots may share a name, so a failed child search goes on to the next: with two roots "UI",
  // "UI/Menu" finds Menu under the second if the first has none.
  for (Object* r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Object* o = r->findChild(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

// A "./" path starts at the scope; another path is looked up in the running engine for Runtime
// mode and otherwise only among the roots this builder made, so other objects in the engine do not
// satisfy it. Never returns null: it fails instead.
Object* SceneBuilder::resolvePath(const Deferred& d) {
  std::string_view path = d.path;
  if (path.empty()) failAt(d, "empty path (write null for no reference)");
  Object* found = nullptr;
  if (path == "." || path.starts_with("./")) {
    if (!d.scope)
      failAt(d, "\"" + d.path + "\": paths starting with \"./\" work only inside templates");
    found = path == "." ? d.scope : d.scope->findChild(path.substr(2));
  } else if (mode_ == Mode::Runtime) {
    found = engine_.findByPath(path);
  } else {
    found = findFromRoots(path);
  }
  if (!found) failAt(d, "no object at path \"" + d.path + "\"");
  return found;
}

void SceneBuilder::resolveOne(const Deferred& d) {
  Object* target = resolvePath(d);
  switch (d.kind) {
    case Deferred::Kind::Object:
      *static_cast<Ref<Object>*>(d.field) = target;
      return;
    case Deferred::Kind::Component:
      if (!d.type->assignComponent(d.field, target))
        failAt(d, "expected " + expectedValue(*d.type) + "; \"" + d.path + "\" has none");
      return;
    case Deferred::Kind::Binding: {
      ClickBinding& b = (*d.bindings)[d.binding];
      // The component is checked before the operation so that the message names what is really
      // missing. The target is set only after both checks.
      if (!b.component.empty() && !componentOfType(*target, b.component))
        failAt(d, "\"" + d.path + "\" has no " + b.component + " component");
      if (!hasOperation(*target, b.component, b.operation))
        failAt(d, "\"" + d.path + "\" has no component with operation \"" + b.operation + "\"");
      b.target = target;
      return;
    }
  }
}

void SceneBuilder::resolve() {
  // Validation builds named templates, which may name more: walk until none is left.
  for (std::size_t built = 0;;) {
    // If the scene names A and A names B, the first turn resolves the scene and builds A, the
    // second resolves A and builds B, and the third resolves B and stops with built at 2.
    auto pending = std::move(deferred_);
    deferred_.clear();
    for (const Deferred& d : pending) resolveOne(d);
    if (mode_ != Mode::Validate || built == named_.size()) break;
    // A copy, because building may grow named_ and move its elements; the index survives that too.
    auto def = named_[built++];
    buildTemplate(*def);
  }
}

}  // namespace engine::scene_detail
