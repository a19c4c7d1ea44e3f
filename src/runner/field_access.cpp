/*
 * Turns names and values written in a scenario into reads, writes and calls on live components,
 * through the type information that components carry. A write goes from token to JSON to the
 * engine's assignField, which calls back into LiveReferences when the field is a reference. Errors
 * from the engine and the token parser leave here as command errors, so callers handle one kind of
 * failure.
 */
#include "runner/field_access.h"

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/field_value.h"

namespace runner {
namespace {

// References written in a scenario point into the running game.
class LiveReferences : public engine::ReferenceSink {
 public:
  explicit LiveReferences(engine::Engine& e) : engine_(e) {}
  void objectRef(engine::Ref<engine::Object>& field, const std::string& path,
                 const std::string& where) override {
    field = find(path, where);
  }
  void componentRef(void* field, const engine::FieldType& type, const std::string& path,
                    const std::string& where) override {
    // The field's type picks the matching component from the object found; false means that the
    // object has none.
    if (!type.assignComponent(field, find(path, where)))
      throw engine::FieldValueError(
          where, "expected " + engine::expectedValue(type) + "; \"" + path + "\" has none");
  }
  void templateRef(engine::TemplateRef&, const std::string&, const std::string& where) override {
    throw engine::FieldValueError(where,
                                  "template references are set in scene files, not scenarios");
  }

 private:
  // Throws instead of returning null, so a mistyped path cannot silently clear a reference.
  engine::Object* find(const std::string& path, const std::string& where) {
    engine::Object* o = engine_.findByPath(path);
    if (!o) throw engine::FieldValueError(where, "no object at path \"" + path + "\"");
    return o;
  }
  engine::Engine& engine_;
};

const engine::FieldInfo& fieldOf(engine::Component& c, const std::string& field) {
  const engine::FieldInfo* f = c.type()->field(field);
  if (!f) fail(c.type()->name + " has no field \"" + field + "\"");
  return *f;
}

nlohmann::json valueOf(const Token& t) {
  try {
    return tokenValue(t);
  } catch (const std::invalid_argument& e) {
    fail(e.what());
  }
}

engine::OpArg operationArgument(Context& ctx, engine::ArgKind kind, const Token& t) {
  if (kind == engine::ArgKind::Object) {
    // Unquoted null passes no object; "null" in quotes is looked up as a path.
    if (!t.quoted && t.text == "null") return static_cast<engine::Object*>(nullptr);
    return &objectAt(ctx, t);
  }
  nlohmann::json v = valueOf(t);
  if (v.is_boolean()) return v.get<bool>();
  // Integers must be tested before numbers, since is_number also holds for them: 3 is passed as an
  // int and 3.0 as a float.
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_number()) return v.get<float>();
  if (v.is_string()) return v.get<std::string>();
  fail("an operation takes an integer, number, string or bool, not " + t.raw);
}

}  // namespace

std::pair<std::string, std::string> splitMember(const Token& t) {
  // Splitting at the last dot lets the type name contain dots: A.B.c gives A.B and c. An empty
  // part on either side is refused.
  auto dot = t.text.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == t.text.size())
    fail("expected TYPE.NAME, found \"" + t.raw + "\"");
  return {t.text.substr(0, dot), t.text.substr(dot + 1)};
}

void setField(Context& ctx, engine::Component& c, const std::string& field, const Token& value) {
  const engine::FieldInfo& f = fieldOf(c, field);
  LiveReferences refs(ctx.engine());
  try {
    engine::assignField(f.address(c), *f.type, valueOf(value), refs);
  } catch (const engine::FieldValueError& e) {
    // where() adds the position inside the value to the field's name, so a fault in a nested value
    // can be located.
    fail(c.type()->name + "." + field + e.where() + ": " + e.what());
  }
}

nlohmann::json getField(engine::Component& c, const std::string& field) {
  const engine::FieldInfo& f = fieldOf(c, field);
  return engine::readField(f.address(c), *f.type);
}

void callOperation(Context& ctx, engine::Component& c, const std::string& op, const Token* arg) {
  const engine::OpInfo* info = c.type()->op(op);
  if (!info) fail(c.type()->name + " has no operation \"" + op + "\"");
  engine::OpArg a;
  // The operation's declared kind decides whether the token is a path or a plain value. Without an
  // argument, the default OpArg is passed on.
  if (arg) a = operationArgument(ctx, info->arg, *arg);
  if (!engine::callOperation(c, op, a))
    fail(c.type()->name + "." + op + " does not take " + arg->raw);
}

}  // namespace runner
