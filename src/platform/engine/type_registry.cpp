#include "platform/engine/type_registry.h"

#include <optional>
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
  if (byName_.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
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

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

const TypeInfo* findTypeInfo(const std::type_info& type) { return TypeRegistry::instance().byType(type); }

namespace {
// Converts a message argument to what the operation takes; nullopt when it does not fit.
std::optional<OpArg> convert(ArgKind want, const OpArg& have) {
  if (want == ArgKind::None) return OpArg{};
  switch (want) {
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&have)) return OpArg{*i};
      break;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&have)) return OpArg{*f};
      if (auto* i = std::get_if<int>(&have)) return OpArg{static_cast<float>(*i)};
      break;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&have)) return OpArg{*s};
      if (std::holds_alternative<std::monostate>(have)) return OpArg{std::string{}};
      break;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&have)) return OpArg{*b};
      if (auto* i = std::get_if<int>(&have)) return OpArg{*i != 0};
      break;
    case ArgKind::Object:
      if (auto* o = std::get_if<Object*>(&have)) return OpArg{*o};
      if (std::holds_alternative<std::monostate>(have)) return OpArg{static_cast<Object*>(nullptr)};
      break;
    case ArgKind::None:
      break;
  }
  return std::nullopt;
}
}  // namespace

bool callOperation(Component& c, std::string_view op, const OpArg& arg) {
  const TypeInfo* t = c.type();
  const OpInfo* info = t ? t->op(op) : nullptr;
  if (!info) return false;
  auto a = convert(info->arg, arg);
  if (!a) return false;
  info->call(c, *a);
  return true;
}

}  // namespace engine
