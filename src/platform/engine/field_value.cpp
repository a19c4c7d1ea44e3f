/*
 * Converts between JSON and raw field memory, with a FieldType telling what the untyped pointer
 * points at. assignField checks a value and writes it, recursing through assignList for lists and
 * handing non-null references to the ReferenceSink; readField goes the other way. Bad values throw
 * FieldValueError, whose path is built up as the exception passes outwards through enclosing
 * lists. Nothing checks the pointer itself, so it must address an object of the type that the
 * FieldType describes.
 */
#include "platform/engine/field_value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace engine {
namespace {

// `where` stays empty for the value itself; assignList prepends the element index as the exception
// passes through it.
[[noreturn]] void mismatch(const FieldType& type, const Json& value, std::string where = {}) {
  throw FieldValueError(std::move(where),
                        "expected " + expectedValue(type) + ", found " + describeJson(value));
}

// The registered name of a component reference's target type, for messages.
std::string componentTypeName(const FieldType& type) {
  // Matches by the text of the C++ type name. A target type that is not registered gets the
  // generic wording below, so building an error message never fails on it.
  for (const TypeInfo* t : TypeRegistry::instance().all())
    if (std::string_view(t->cppType.name()) == type.refType) return t->name;
  return "component of the field's type";
}

[[noreturn]] void outOfRange(const Json& value, const char* range) {
  throw FieldValueError({}, describeJson(value) + " is outside the " + range + " range");
}

float readFloat(const FieldType& type, const Json& value) {
  if (!value.is_number()) mismatch(type, value);
  // Checked before the conversion because a double such as 1e39 has no finite float to become.
  // Integers are accepted too, since is_number covers them.
  if (!fitsFloat(value)) outOfRange(value, "float");
  return value.get<float>();
}

// Reads `n` numbers, or `alt` numbers when the format allows a short form (opaque colours).
template <std::size_t N>
std::array<float, N> readNumbers(const FieldType& type, const Json& value, std::size_t alt = N) {
  // `alt` defaults to N, so a second length is allowed only where the caller names one.
  if (!value.is_array() || (value.size() != N && value.size() != alt)) mismatch(type, value);
  std::array<float, N> out{};
  // Elements that the short form leaves out keep this 1, so the colour [0.2, 0.4, 0.6] gets alpha
  // 1.
  out.fill(1.0f);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) mismatch(type, value);
    if (!fitsFloat(value[i])) outOfRange(value[i], "float");
    out[i] = value[i].get<float>();
  }
  return out;
}

int readInt(const FieldType& type, const Json& value) {
  // Tests how the number is stored, not its value: 3 passes and 3.0 is refused.
  if (!value.is_number_integer()) mismatch(type, value);
  if (!fitsInt(value)) outOfRange(value, "int");
  return value.get<int>();
}

// Returns nullptr for null, otherwise a pointer to the string inside `value`, which is usable only
// while that JSON stays alive and unchanged.
const std::string* readPath(const FieldType& type, const Json& value) {
  if (value.is_null()) return nullptr;
  if (!value.is_string()) mismatch(type, value);
  return value.get_ptr<const std::string*>();
}

void assignList(void* field, const FieldType& type, const Json& value, ReferenceSink& refs) {
  if (!value.is_array()) mismatch(type, value);
  if (type.fixedSize && value.size() != type.size(field)) mismatch(type, value);
  // Sized once before any element is assigned: a sink may keep the addresses of reference elements
  // for later, and growing the list step by step could move them.
  type.resize(field, value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    try {
      assignField(type.at(field, i), *type.element, value[i], refs);
    } catch (const FieldValueError& e) {
      // Puts this level's index in front of the inner path: a bad entry 2 in the list at entry 0
      // leaves the inner call as "/2" and this one as "/0/2".
      throw FieldValueError("/" + std::to_string(i) + e.where(), e.what());
    }
  }
}

// The path inside an asset field, whichever asset kind it is.
std::string& assetPath(void* field, const FieldType& type) {
  // A string_view compares the characters, not the pointers. A kind that matches none of the three
  // is treated as a Texture, so a new asset kind needs its own line here.
  const std::string_view kind = type.refType;
  if (kind == PictureTag::kind) return static_cast<Picture*>(field)->path;
  if (kind == AudioClipTag::kind) return static_cast<AudioClip*>(field)->path;
  if (kind == ResourceTag::kind) return static_cast<Resource*>(field)->path;
  return static_cast<Texture*>(field)->path;
}

// Json stores floats as doubles, so 0.1f comes out as about 0.10000000149; compare such values
// with nearlyEqual.
Json numbers(std::initializer_list<float> v) {
  Json out = Json::array();
  for (float f : v) out.push_back(f);
  return out;
}

}  // namespace

// A single value is checked before it is written, so a mismatch leaves that field as it was. A
// list is written element by element, and those before the failing one keep their new values.
void assignField(void* field, const FieldType& type, const Json& value, ReferenceSink& refs) {
  switch (type.kind) {
    case FieldKind::Bool:
      if (!value.is_boolean()) mismatch(type, value);
      *static_cast<bool*>(field) = value.get<bool>();
      return;
    case FieldKind::Int:
    case FieldKind::Enum:  // enums are int-sized, checked at registration
      *static_cast<int*>(field) = readInt(type, value);
      return;
    case FieldKind::Float:
      *static_cast<float*>(field) = readFloat(type, value);
      return;
    case FieldKind::String:
      if (!value.is_string()) mismatch(type, value);
      *static_cast<std::string*>(field) = value.get<std::string>();
      return;
    case FieldKind::Vec2: {
      auto v = readNumbers<2>(type, value);
      *static_cast<Vec2*>(field) = {v[0], v[1]};
      return;
    }
    case FieldKind::Vec3: {
      auto v = readNumbers<3>(type, value);
      *static_cast<Vec3*>(field) = {v[0], v[1], v[2]};
      return;
    }
    case FieldKind::Quat: {
      // Scene data holds Euler angles in degrees, never the four quaternion components.
      auto v = readNumbers<3>(type, value);
      *static_cast<Quat*>(field) = Quat::euler(v[0], v[1], v[2]);
      return;
    }
    case FieldKind::Color: {
      // The 3 admits colours without alpha, which readNumbers fills with 1.
      auto v = readNumbers<4>(type, value, 3);
      *static_cast<Color*>(field) = {v[0], v[1], v[2], v[3]};
      return;
    }
    case FieldKind::Rect: {
      auto v = readNumbers<4>(type, value);
      *static_cast<Rect*>(field) = {v[0], v[1], v[2], v[3]};
      return;
    }
    case FieldKind::Asset: {
      const std::string* p = readPath(type, value);
      // Null clears the path, so readField later gives an empty string for it, not null.
      assetPath(field, type) = p ? *p : std::string();
      return;
    }
    case FieldKind::ObjectRef: {
      auto& ref = *static_cast<Ref<Object>*>(field);
      // A path is left to the sink, which decides when to resolve it; null needs no lookup and
      // clears the reference at once.
      if (const std::string* p = readPath(type, value))
        refs.objectRef(ref, *p, "");
      else
        ref = nullptr;
      return;
    }
    case FieldKind::ComponentRef:
      if (const std::string* p = readPath(type, value))
        refs.componentRef(field, type, *p, "");
      else
        type.assignComponent(field, nullptr);
      return;
    case FieldKind::TemplateRef: {
      auto& ref = *static_cast<TemplateRef*>(field);
      if (const std::string* p = readPath(type, value))
        refs.templateRef(ref, *p, "");
      else
        ref = nullptr;
      return;
    }
    case FieldKind::List:
      assignList(field, type, value, refs);
      return;
  }
}

Json readField(const void* field, const FieldType& type) {
  switch (type.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(field);
    case FieldKind::Int:
    case FieldKind::Enum:
      return *static_cast<const int*>(field);
    case FieldKind::Float:
      return *static_cast<const float*>(field);
    case FieldKind::String:
      return *static_cast<const std::string*>(field);
    case FieldKind::Vec2: {
      const auto& v = *static_cast<const Vec2*>(field);
      return numbers({v.x, v.y});
    }
    case FieldKind::Vec3: {
      const auto& v = *static_cast<const Vec3*>(field);
      return numbers({v.x, v.y, v.z});
    }
    case FieldKind::Quat: {
      // The angles can differ from those written while meaning the same rotation: a y of -90 reads
      // back as 270.
      Vec3 e = static_cast<const Quat*>(field)->eulerAngles();
      return numbers({e.x, e.y, e.z});
    }
    case FieldKind::Color: {
      const auto& c = *static_cast<const Color*>(field);
      return numbers({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Rect: {
      const auto& r = *static_cast<const Rect*>(field);
      return numbers({r.x, r.y, r.width, r.height});
    }
    case FieldKind::Asset:
      // The cast only lets reads share assetPath with writes; the path is copied into the result.
      return assetPath(const_cast<void*>(field), type);
    case FieldKind::ObjectRef: {
      const Object* o = static_cast<const Ref<Object>*>(field)->get();
      return o ? Json(objectPath(o)) : Json(nullptr);
    }
    case FieldKind::ComponentRef: {
      const Object* o = type.targetOf(field);
      return o ? Json(objectPath(o)) : Json(nullptr);
    }
    case FieldKind::TemplateRef: {
      const auto& t = *static_cast<const TemplateRef*>(field);
      return t ? Json(t->name) : Json(nullptr);
    }
    case FieldKind::List: {
      Json out = Json::array();
      void* mutableField = const_cast<void*>(field);  // `at` serves reads and writes
      for (std::size_t i = 0; i < type.size(field); ++i)
        out.push_back(readField(type.at(mutableField, i), *type.element));
      return out;
    }
  }
  return nullptr;
}

std::string expectedValue(const FieldType& type) {
  switch (type.kind) {
    case FieldKind::Bool:
      return "true or false";
    case FieldKind::Int:
      return "an integer";
    case FieldKind::Enum:
      return "an integer (enum value)";
    case FieldKind::Float:
      return "a number";
    case FieldKind::String:
      return "a string";
    case FieldKind::Vec2:
      return "a list of 2 numbers";
    case FieldKind::Vec3:
      return "a list of 3 numbers";
    case FieldKind::Quat:
      return "a list of 3 numbers (Euler angles in degrees)";
    case FieldKind::Color:
      return "a colour [r, g, b, a]";
    case FieldKind::Rect:
      return "a rectangle [x, y, width, height]";
    case FieldKind::Asset:
      return std::string("a ") + type.refType + " path or null";
    case FieldKind::ObjectRef:
      return "an object path or null";
    case FieldKind::ComponentRef:
      return "a path to an object with a " + componentTypeName(type) + ", or null";
    case FieldKind::TemplateRef:
      return "a template name or null";
    case FieldKind::List:
      // The size is asked for without a field, so a fixed-size type's `size` must work on a null
      // pointer.
      if (type.fixedSize)
        return "a list of exactly " + std::to_string(type.size(nullptr)) + " values";
      return "a list";
  }
  return "a value";
}

// Strings and numbers are shown in full, with dump adding the quotes and escapes; lists show only
// their length, which keeps messages short.
std::string describeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return "string " + value.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "number " + value.dump();
    case Json::value_t::array:
      return "a list of " + std::to_string(value.size());
    case Json::value_t::object:
      return "an object";
    default:
      return "an unusable value";
  }
}

std::string objectPath(const Object* o) {
  if (!o) return {};
  std::string path = o->name();
  // Prepends one ancestor per step: "Leaf", "Child/Leaf", "Root/Child/Leaf". Siblings with the
  // same name give the same path.
  for (const Object* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

bool fitsInt(const Json& value) {
  // Unsigned values go first because is_number_integer is true for them as well:
  // 18446744073709551615 read as int64 would become -1 and pass the range test below.
  if (value.is_number_unsigned())
    return value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()};
  if (!value.is_number_integer()) return false;
  const auto v = value.get<std::int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

bool fitsFloat(const Json& value) {
  if (!value.is_number()) return false;
  const double v = value.get<double>();
  // Compared as a double, before any narrowing.
  return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

bool nearlyEqual(const Json& expected, const Json& actual, double tolerance) {
  if (expected.is_number() && actual.is_number()) {
    double a = expected.get<double>(), b = actual.get<double>();
    // inf - 5 is inf, within a tolerance scaled by inf: without this an infinity would match
    // every number.
    if (!std::isfinite(a) || !std::isfinite(b)) return a == b;
    // The floor of 1 makes the tolerance absolute for small numbers. With 1e-4, 1000 and 1000.05
    // match (about 0.1 allowed), while 1 and 1.05 do not.
    return std::fabs(a - b) <= tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
  }
  if (expected.is_array() && actual.is_array()) {
    // Copied because an alpha may be appended. Only `expected` may use the short form, so the
    // argument order matters.
    Json e = expected;
    // An opaque colour may be written with three numbers.
    if (e.size() == 3 && actual.size() == 4 && actual[3].is_number() &&
        actual[3].get<double>() == 1.0)
      e.push_back(1.0);
    if (e.size() != actual.size()) return false;
    for (std::size_t i = 0; i < e.size(); ++i)
      if (!nearlyEqual(e[i], actual[i], tolerance)) return false;
    return true;
  }
  // Everything else must match exactly, including numbers inside objects.
  return expected == actual;
}

}  // namespace engine
