#pragma once
// Reflection: each component class is registered, by a function next to its class, with its
// name as scene data writes it, its fields in declaration order (defaults come from the in-class
// initializers) and its public operations. Scene loading, buttons, timed calls and messages all
// go through it. Nothing registers itself: each library has one function that calls its
// components' functions, and the program calls those before it builds a scene
// (docs/engine.md, "Registering a component").
//
//   void registerTimer(engine::TypeRegistry& registry) {
//     registry.add<timer>("timer", [](auto& t) {
//       t.field("TimeOfLevel", &timer::TimeOfLevel, "seconds left when the level starts");
//       t.op("ads", &timer::ads);
//     });
//   }
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/object.h"

namespace engine {

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Quat,
  Color,
  Rect,
  ObjectRef,
  ComponentRef,
  TemplateRef,
  Asset,
  List,
  Enum
};

struct FieldType {
  FieldKind kind;
  const char* refType = "";            // ComponentRef: the C++ type name; Asset: the asset kind
  const FieldType* element = nullptr;  // List: the element type
  bool fixedSize = false;              // List: a std::array
  std::size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, std::size_t) = nullptr;
  void* (*at)(void*, std::size_t) = nullptr;
  // ComponentRef: points the reference at the matching component of `obj`; false if none.
  bool (*assignComponent)(void* field, Object* obj) = nullptr;
  // ComponentRef: the target object of the reference, or null.
  Object* (*targetOf)(const void* field) = nullptr;
};

struct FieldInfo {
  std::string name;
  std::string help;
  const FieldType* type;
  std::function<void*(Component&)> address;
};

enum class ArgKind { None, Int, Float, String, Bool, Object };
using OpArg = std::variant<std::monostate, int, float, std::string, bool, Object*>;

struct OpInfo {
  std::string name;
  ArgKind arg;
  std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index cppType;
  std::uint32_t hooks = 0;
  const HookRunners* runners = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  static TypeRegistry& instance();
  // Adds a type. The same name for the same C++ type again is ignored, so a library's
  // registration may run more than once; the same name for another type throws, as does a type
  // that names one of its fields or operations twice.
  void add(std::unique_ptr<TypeInfo> info);
  // Registers component class T under `name`; `fill` receives a TypeBuilder<T>& and declares
  // the fields and operations.
  template <class T, class Fill>
  void add(std::string name, Fill fill);
  const TypeInfo* byName(std::string_view name) const;
  const TypeInfo* byType(const std::type_info& t) const;
  std::vector<const TypeInfo*> all() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, const TypeInfo*> byType_;
};

// Calls operation `op` on `c` with `arg`, converting what converts naturally (int to float, any
// argument to an operation that takes none). Returns false if the type has no such operation or
// the argument does not fit; the caller reports it.
bool callOperation(Component& c, std::string_view op, const OpArg& arg);

// ---- field types of C++ types ----

template <class T>
struct FieldTypeOf;

#define ENGINE_SIMPLE_FIELD(Cpp, Kind)           \
  template <>                                    \
  struct FieldTypeOf<Cpp> {                      \
    static const FieldType& get() {              \
      static const FieldType t{FieldKind::Kind}; \
      return t;                                  \
    }                                            \
  };
ENGINE_SIMPLE_FIELD(bool, Bool)
ENGINE_SIMPLE_FIELD(int, Int)
ENGINE_SIMPLE_FIELD(float, Float)
ENGINE_SIMPLE_FIELD(std::string, String)
ENGINE_SIMPLE_FIELD(Vec2, Vec2)
ENGINE_SIMPLE_FIELD(Vec3, Vec3)
ENGINE_SIMPLE_FIELD(Quat, Quat)
ENGINE_SIMPLE_FIELD(Color, Color)
ENGINE_SIMPLE_FIELD(Rect, Rect)
ENGINE_SIMPLE_FIELD(Ref<Object>, ObjectRef)
ENGINE_SIMPLE_FIELD(TemplateRef, TemplateRef)
#undef ENGINE_SIMPLE_FIELD

template <class Tag>
struct FieldTypeOf<Asset<Tag>> {
  static const FieldType& get() {
    static const FieldType t{FieldKind::Asset, Tag::kind};
    return t;
  }
};

template <class C>
struct FieldTypeOf<Ref<C>> {
  static_assert(std::is_base_of_v<Component, C>, "references point at objects or components");
  static const FieldType& get() {
    static const FieldType t = [] {
      FieldType f{FieldKind::ComponentRef, typeid(C).name()};
      f.assignComponent = [](void* field, Object* obj) {
        C* c = obj ? obj->getComponent<C>() : nullptr;
        *static_cast<Ref<C>*>(field) = c;
        return c != nullptr;
      };
      f.targetOf = [](const void* field) -> Object* {
        C* c = static_cast<const Ref<C>*>(field)->get();
        return c ? &c->object() : nullptr;
      };
      return f;
    }();
    return t;
  }
};

template <class E>
requires std::is_enum_v<E>
struct FieldTypeOf<E> {
  static_assert(sizeof(E) == sizeof(int), "enums in scene data are stored as int");
  static const FieldType& get() {
    static const FieldType t{FieldKind::Enum};
    return t;
  }
};

template <class E>
struct FieldTypeOf<std::vector<E>> {
  static const FieldType& get() {
    static const FieldType t = [] {
      FieldType f{FieldKind::List};
      f.element = &FieldTypeOf<E>::get();
      f.size = [](const void* v) { return static_cast<const std::vector<E>*>(v)->size(); };
      f.resize = [](void* v, std::size_t n) { static_cast<std::vector<E>*>(v)->resize(n); };
      f.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<std::vector<E>*>(v))[i]; };
      return f;
    }();
    return t;
  }
};

template <class E, std::size_t N>
struct FieldTypeOf<std::array<E, N>> {
  static const FieldType& get() {
    static const FieldType t = [] {
      FieldType f{FieldKind::List};
      f.element = &FieldTypeOf<E>::get();
      f.fixedSize = true;
      f.size = [](const void*) { return N; };
      f.resize = [](void*, std::size_t) {};
      f.at = [](void* v, std::size_t i) -> void* {
        return &(*static_cast<std::array<E, N>*>(v))[i];
      };
      return f;
    }();
    return t;
  }
};

// ---- registration ----

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // `member` may belong to T or to one of its bases.
  template <class F, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, F B::*member,
                                                      std::string help = {}) {
    info_.fields.push_back(
        {std::move(name), std::move(help), &FieldTypeOf<F>::get(),
         [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); }});
    return *this;
  }

  TypeBuilder& op(std::string name, void (T::*fn)()) {
    return add(std::move(name), ArgKind::None,
               [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(int)) {
    return add(std::move(name), ArgKind::Int,
               [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(float)) {
    return add(std::move(name), ArgKind::Float, [fn](Component& c, const OpArg& a) {
      (static_cast<T&>(c).*fn)(std::get<float>(a));
    });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(bool)) {
    return add(std::move(name), ArgKind::Bool,
               [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<bool>(a)); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
    return add(std::move(name), ArgKind::String, [fn](Component& c, const OpArg& a) {
      (static_cast<T&>(c).*fn)(std::get<std::string>(a));
    });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(std::string)) {
    return add(std::move(name), ArgKind::String, [fn](Component& c, const OpArg& a) {
      (static_cast<T&>(c).*fn)(std::get<std::string>(a));
    });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(Object*)) {
    return add(std::move(name), ArgKind::Object, [fn](Component& c, const OpArg& a) {
      (static_cast<T&>(c).*fn)(std::get<Object*>(a));
    });
  }
  // An operation that starts one of the component's routines, so it can be started by name.
  TypeBuilder& routine(std::string name, Routine (T::*fn)()) {
    return add(std::move(name), ArgKind::None,
               [fn](Component& c, const OpArg&) { c.startRoutine((static_cast<T&>(c).*fn)()); });
  }

 private:
  TypeBuilder& add(std::string name, ArgKind k, std::function<void(Component&, const OpArg&)> f) {
    info_.ops.push_back({std::move(name), k, std::move(f)});
    return *this;
  }
  TypeInfo& info_;
};

template <class T, class Fill>
void TypeRegistry::add(std::string name, Fill fill) {
  auto info = std::make_unique<TypeInfo>(TypeInfo{std::move(name), std::type_index(typeid(T))});
  info->hooks = hookMaskOf<T>();
  info->runners = &kHookRunnersOf<T>;  // create() makes exactly a T
  info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  TypeBuilder<T> b(*info);
  fill(b);
  add(std::move(info));
}

}  // namespace engine
