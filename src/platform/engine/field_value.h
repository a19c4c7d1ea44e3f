#pragma once
// Reflected field values to and from JSON: the one conversion shared by scene files and the
// runner's `set` and `expect field`. References are not resolved here: paths and template
// names go to a ReferenceSink, so the scene loader can fill them in a second pass while the
// runner resolves them at once.
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

#include "platform/engine/type_registry.h"

namespace engine {

using Json = nlohmann::json;

// A value that does not fit its field. `where` is the JSON pointer below the field's value
// ("" for the value itself, "/2" for a list element).
class FieldValueError : public std::runtime_error {
 public:
  FieldValueError(std::string where, const std::string& message)
      : std::runtime_error(message), where_(std::move(where)) {}
  const std::string& where() const { return where_; }

 private:
  std::string where_;
};

class ReferenceSink {
 public:
  virtual ~ReferenceSink() = default;
  // `where` is the JSON pointer of the reference below the field's value.
  virtual void objectRef(Ref<Object>& field, const std::string& path, const std::string& where) = 0;
  virtual void componentRef(void* field, const FieldType& type, const std::string& path,
                            const std::string& where) = 0;
  virtual void templateRef(TemplateRef& field, const std::string& name,
                           const std::string& where) = 0;
};

// Writes `value` into the field at `field`; throws FieldValueError when it does not fit.
void assignField(void* field, const FieldType& type, const Json& value, ReferenceSink& refs);
// The field's value as scene data would write it (references as paths, templates by name).
Json readField(const void* field, const FieldType& type);

// "a number", "a list of 3 numbers", "a path to an object with a Text" …
std::string expectedValue(const FieldType& type);
// "string \"fast\"", "number 3", "a list of 2", "null" …
std::string describeJson(const Json& value);
// "Root/Child/Leaf" of an object, from its root.
std::string objectPath(const Object* o);
// Whether a JSON integer fits an int, and a JSON number a (finite) float.
bool fitsInt(const Json& value);
bool fitsFloat(const Json& value);
// Equality that lets numbers differ by `tolerance` (relative above 1) and treats a colour
// written with three numbers as opaque. Infinities and NaN compare exactly: an infinity equals
// only the same infinity, NaN nothing.
bool nearlyEqual(const Json& expected, const Json& actual, double tolerance = 1e-4);

}  // namespace engine
