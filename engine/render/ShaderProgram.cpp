/*
 * Turns one vertex and one fragment source into a linked GL program and keeps its id. Build joins
 * prefix, defines and body for each stage through Compile, links the two and stores the id last,
 * so id_ names a program that linked or is 0. Uniform and Use act on that id, so call them after a
 * Build that returned true.
 */
#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>

namespace engine {
namespace {
// Leaves out untouched on failure, which is how Build knows whether there is a vertex shader to
// delete.
bool Compile(GLenum stage, const char* prefix, const char* defines, const char* body, GLuint& out,
             std::string& error) {
  GLuint s = glCreateShader(stage);
  const char* parts[3] = {prefix, defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.c_str();
    glDeleteShader(s);
    return false;
  }
  out = s;
  return true;
}
}  // namespace

// ES fragment shaders have no default precision for floats or shadow samplers and would not
// compile without these lines.
const char* ShaderProgram::Prefix(bool es, bool fragment) {
  if (!es) return "#version 330 core\n";
  return fragment ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                  : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

bool ShaderProgram::Build(const char* name, const char* vs, const char* fs, bool es, std::string& error,
                          const char* defines) {
  // The old program goes first, so a failed rebuild leaves id 0, not the previous program.
  Destroy();
  GLuint v = 0, f = 0;
  if (!Compile(GL_VERTEX_SHADER, Prefix(es, false), defines, vs, v, error) ||
      !Compile(GL_FRAGMENT_SHADER, Prefix(es, true), defines, fs, f, error)) {
    if (v) glDeleteShader(v);
    error = std::string(name) + " " + error;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Detached, the compiled shaders are freed now (the driver keeps their whole intermediate
  // form while a program holds them); the linked program keeps what it needs.
  glDetachShader(p, v);
  glDetachShader(p, f);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = std::string(name) + " program: " + log.c_str();
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

void ShaderProgram::Destroy() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
}

// Locations belong to one link: look them up again after another Build.
int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

void ShaderProgram::Use() const { glUseProgram(id_); }

}  // namespace engine
