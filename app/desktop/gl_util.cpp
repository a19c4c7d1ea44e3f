/*
 * Builds shader programs and gathers GL errors as text. A program is compiled stage by stage and
 * then linked, and a failure at either point frees the GL objects made so far before throwing the
 * driver's log. ErrorLog fills from two sources, the driver's debug callback and explicit check()
 * calls.
 */
#include "gl_util.h"

#include <stdexcept>

namespace desktop::gl {
namespace {

GLuint shader(const char* name, GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    // The log has to be read before the shader is deleted.
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader ") + name +
                             (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log);
  }
  return s;
}

void GLAPIENTRY onDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei,
                               const GLchar* message, const void* user) {
  if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH) return;
  // `user` is the ErrorLog that install() registered.
  static_cast<ErrorLog*>(const_cast<void*>(user))->add(std::string("GL debug: ") + message);
}

}  // namespace

GLuint program(const char* name, const char* vertex, const char* fragment) {
  const GLuint vs = shader(name, GL_VERTEX_SHADER, vertex);
  GLuint fs = 0;
  try {
    fs = shader(name, GL_FRAGMENT_SHADER, fragment);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw std::runtime_error(std::string("program ") + name + ": " + log);
  }
  return p;
}

void floatAttributes(GLsizei stride, std::initializer_list<Attribute> attributes) {
  GLuint index = 0;
  for (const Attribute& a : attributes) {
    // For example, a stride of 20 with {3, 0} and {2, 12} feeds attribute 0 three floats and
    // attribute 1 the two after them.
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index++, a.floats, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(a.offset));
  }
}

void ErrorLog::install(bool debugOutput) {
  if (!debugOutput || !epoxy_has_gl_extension("GL_KHR_debug")) return;
  glEnable(GL_DEBUG_OUTPUT);
  // Synchronous output runs the callback inside the GL call at fault, on the same thread.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  // The driver keeps this pointer, so the log must outlive its use and not move.
  glDebugMessageCallback(onDebugMessage, this);
}

void ErrorLog::check(const char* where) {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "GL error 0x%04x in ", e);
    errors_.push_back(buf + std::string(where));
    // The limit ends the loop even if glGetError keeps reporting an error; entries from earlier
    // calls count towards it.
    if (errors_.size() > 100) return;
  }
}

}  // namespace desktop::gl
