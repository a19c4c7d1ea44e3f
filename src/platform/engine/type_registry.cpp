#include "platform/engine/type_registry.h"

#include <set>
#include <string_view>

#include <stdexcept>

namespace engine {

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::add(std::unique_ptr<TypeInfo> info) {
  // A name twice would be read from scene data into whichever came first, and the other's help
  // text and type would be silently wrong: a slip in the registration, caught where it is made.
  const auto once = [&info](const auto& list, const char* what) {
    std::set<std::string_view> seen;
    for (const auto& entry : list)
      if (!seen.insert(entry.name).second)
        throw std::logic_error(std::string(what) + " registered twice: " + info->name + "." +
                               entry.name);
  };
  once(info->fields, "field");
  once(info->ops, "operation");
  if (auto it = byName_.find(info->name); it != byName_.end()) {
    if (it->second->cppType == info->cppType) return;
    throw std::logic_error("component type registered twice: " + info->name);
  }
  byType_.emplace(info->cppType, info.get());
  std::string name = info->name;
  byName_.emplace(std::move(name), std::move(info));
}

const TypeInfo* TypeRegistry::byName(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::byType(const std::type_info& t) const {
  auto it = byType_.find(std::type_index(t));
  return it == byType_.end() ? nullptr : it->second;
}

// Sorted by name, because byName_ is an ordered map; registration order is not kept.
std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

const TypeInfo* findTypeInfo(const std::type_info& type) {
  return TypeRegistry::instance().byType(type);
}

namespace {
// Converts a message argument to what the operation takes into `out`; false when it does not
// fit. (An out-parameter rather than an optional variant: GCC 12 reports the optional's
// storage as maybe-uninitialized under the sanitizers.)
bool convert(ArgKind want, const OpArg& have, OpArg& out) {
  const bool none = std::holds_alternative<std::monostate>(have);
  auto put = [&out](OpArg v) {
    out = std::move(v);
    return true;
  };
  switch (want) {
    case ArgKind::None:
      return put(std::monostate{});
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&have)) return put(*i);
      return false;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&have)) return put(*f);
      // Widening goes one way: int 3 becomes 3.0f, but an Int operation refuses a float, so 2.5 is
      // never cut to 2.
      if (auto* i = std::get_if<int>(&have)) return put(static_cast<float>(*i));
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&have)) return put(*s);
      // A missing argument becomes an empty string here and a null object below; Int, Float and
      // Bool refuse it.
      if (none) return put(std::string());
      return false;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&have)) return put(*b);
      if (auto* i = std::get_if<int>(&have)) return put(*i != 0);
      return false;
    case ArgKind::Object:
      if (auto* o = std::get_if<Object*>(&have)) return put(*o);
      if (none) return put(static_cast<Object*>(nullptr));
      return false;
  }
  return false;
}
}  // namespace

bool callOperation(Component& c, std::string_view op, const OpArg& arg) {
  const TypeInfo* t = c.type();
  const OpInfo* info = t ? t->op(op) : nullptr;
  if (!info) return false;
  OpArg a;
  // The registered callbacks read the argument with std::get, which throws on the wrong
  // alternative, so a must hold the kind info->arg names.
  if (!convert(info->arg, arg, a)) return false;
  guardHook(c, op, [&] { info->call(c, a); });
  return true;
}

}  // namespace engine
