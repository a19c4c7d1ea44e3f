#pragma once
// Internals of the scene loader: builds object trees from scene and template JSON inside the
// engine's staging, in two passes (objects and values first, references after). Used by
// scene_loader.cpp and by templates created at run time.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/field_value.h"
#include "platform/engine/scene_loader.h"

namespace engine {

class Button;
struct ClickBinding;

namespace scene_detail {

// A place in a JSON document, turned into a JSON pointer only when a message needs one.
// Child places point at their parent, so they live on the stack while it does.
class Loc {
 public:
  Loc(const std::string& file, std::string pointer) : file_(&file), base_(std::move(pointer)) {}
  Loc key(std::string_view k) const { return Loc(this, k, 0); }
  Loc index(std::size_t i) const { return Loc(this, {}, i + 1); }
  const std::string& file() const { return up_ ? up_->file() : *file_; }
  std::string pointer() const;

 private:
  Loc(const Loc* up, std::string_view k, std::size_t indexPlusOne)
      : up_(up), key_(k), index_(indexPlusOne) {}
  const Loc* up_ = nullptr;
  const std::string* file_ = nullptr;
  std::string base_;
  std::string_view key_;
  std::size_t index_ = 0;  // 1 + the array index; 0 for a key
};

struct TemplateDef {
  std::string name;
  std::shared_ptr<const Json> doc;  // keeps `node` alive
  const Json* node = nullptr;
  std::string file;
  std::string pointer;  // of `node` within `file`
};
using TemplateDefs = std::map<std::string, std::shared_ptr<const TemplateDef>, std::less<>>;

// The templates shared by every scene of a content folder, read on first use.
class TemplateLibrary {
 public:
  explicit TemplateLibrary(std::string contentRoot) : root_(std::move(contentRoot)) {}
  const std::string& contentRoot() const { return root_; }
  // Null when there is no such file; throws SceneError when the file is broken.
  std::shared_ptr<const TemplateDef> find(const std::string& name);

 private:
  std::string root_;
  TemplateDefs cache_;
};

Json parseJson(std::string_view text, const std::string& file);
// Nothing when there is no such file; throws SceneError naming the file when it is there but
// cannot be read (a folder, a FIFO, too large, denied).
std::optional<std::string> readFile(const std::string& path);
void expectObject(const Json& j, const Loc& at, const Object* owner, const char* what);
using Keys = std::span<const std::string_view>;
void checkKeys(const Json& j, Keys allowed, const Loc& at, const Object* owner);
[[noreturn]] void fail(const Loc& at, const Object* object, const std::string& message,
                       const std::string& label = {});

class SceneBuilder : private ReferenceSink {
 public:
  enum class Mode {
    Scene,     // building a scene: absolute paths start at its own roots
    Runtime,   // creating a template in the running game: absolute paths search the world
    Validate,  // like Scene, and every template named is built once as well
  };
  SceneBuilder(Engine& engine, std::shared_ptr<TemplateLibrary> library,
               std::shared_ptr<const TemplateDefs> local, Mode mode);

  // Reads a scene document's local templates; call before building it.
  static std::shared_ptr<const TemplateDefs> localTemplates(const std::shared_ptr<const Json>& doc,
                                                            const std::string& file);
  void buildScene(const Json& doc, const Loc& at);
  Object* buildTemplate(const TemplateDef& def);
  // Fills every reference recorded so far; in Validate mode then builds the named templates.
  void resolve();
  // The scene's root objects built so far, in file order.
  const std::vector<Object*>& roots() const { return roots_; }

 private:
  struct Context {
    const Loc* at = nullptr;
    Object* owner = nullptr;
    Object* scope = nullptr;  // root of the template instance that "./" paths start from
    std::string label;        // "type.field" for messages
  };
  struct Deferred {
    enum class Kind { Object, Component, Binding } kind;
    void* field = nullptr;
    const FieldType* type = nullptr;
    std::vector<ClickBinding>* bindings = nullptr;
    std::size_t binding = 0;
    std::string path;
    Object* owner = nullptr;
    Object* scope = nullptr;
    const std::string* file = nullptr;
    std::string pointer;
    std::string label;
  };

  Object* buildObject(const Json& j, Object* parent, const Loc& at, Object* scope, int depth);
  Object* buildInstance(const Json& j, Object* parent, const Loc& at, int depth);
  void applyObjectKeys(Object& o, const Json& j, const Loc& at, bool instance);
  void applyTransform(Object& o, const Json& j, const Loc& at);
  void buildChildren(Object& o, const Json& j, const Loc& at, Object* scope, int depth);
  void addComponent(Object& o, const Json& j, const Loc& at, Object* scope);
  void applyFields(Component& c, const Json& fields, const Loc& at, Object* scope);
  void applyOverride(Object& root, const Json& j, const Loc& at, Object* scope);
  void addBindings(std::vector<ClickBinding>& bindings, Object& o, const Json& list, const Loc& at,
                   Object* scope, const std::string& label);
  std::shared_ptr<const TemplateDef> findTemplate(const std::string& name, const Loc& at,
                                                  const Object* owner);
  TemplateRef templateRefFor(const std::shared_ptr<const TemplateDef>& def);
  void defer(Deferred d);
  Object* resolvePath(const Deferred& d);
  Object* findFromRoots(std::string_view path) const;
  void resolveOne(const Deferred& d);
  [[noreturn]] void failAt(const Deferred& d, const std::string& message) const;

  // ReferenceSink
  void objectRef(Ref<Object>& field, const std::string& path, const std::string& where) override;
  void componentRef(void* field, const FieldType& type, const std::string& path,
                    const std::string& where) override;
  void templateRef(TemplateRef& field, const std::string& name, const std::string& where) override;

  Engine& engine_;
  std::shared_ptr<TemplateLibrary> library_;
  std::shared_ptr<const TemplateDefs> local_;
  Mode mode_;
  std::vector<Object*> roots_;
  std::vector<Deferred> deferred_;
  std::vector<std::string> building_;  // template names being built, to catch cycles
  std::map<std::string, TemplateRef, std::less<>> refs_;
  std::vector<std::shared_ptr<const TemplateDef>> named_;  // templates named by fields
  Context ctx_;
};

}  // namespace scene_detail
}  // namespace engine
