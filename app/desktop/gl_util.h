#pragma once
// Small helpers over OpenGL 3.3 core (through libepoxy): programs from source, and a log of GL
// errors that a debug run turns into a failure.
#include <epoxy/gl.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace desktop::gl {

// Compiles and links; throws std::runtime_error with the driver's log, naming `name`.
GLuint program(const char* name, const char* vertex, const char* fragment);

// One float attribute of an interleaved vertex: how many floats, where in the vertex.
struct Attribute {
  GLint floats;
  std::size_t offset;
};
// Points attributes 0, 1, 2... of the bound vertex array at the bound buffer, in this order.
void floatAttributes(GLsizei stride, std::initializer_list<Attribute> attributes);

// Errors seen so far (glGetError and, where the driver offers it, the debug output).
class ErrorLog {
 public:
  // With `debugOutput`, asks the driver to report errors as they happen.
  void install(bool debugOutput);
  // Drains glGetError into the log, tagging each with `where`.
  void check(const char* where);
  const std::vector<std::string>& errors() const { return errors_; }
  void add(std::string e) { errors_.push_back(std::move(e)); }

 private:
  std::vector<std::string> errors_;
};

}  // namespace desktop::gl
