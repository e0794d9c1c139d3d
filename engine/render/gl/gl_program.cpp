/*
 * Compiles a vertex and a fragment body behind a version line picked for the current context, and
 * links them into a program. A GL context must be current, and a stage that fails hands back 0
 * with the driver's log after deleting the objects made so far.
 */
#include "engine/render/gl/gl_program.h"

namespace engine {
namespace {

GLuint Compile(GLenum type, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char log[1024] = {0};
  glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
  error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
          " shader compile failed: " + log;
  glDeleteShader(s);
  return 0;
}

}  // namespace

std::string GlslPreamble() {
  return epoxy_is_desktop_gl() ? "#version 330 core\n"
                               : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

GLuint LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error) {
  const std::string pre = GlslPreamble();
  GLuint v = Compile(GL_VERTEX_SHADER, pre + vertexBody, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, pre + fragmentBody, error);
  if (!f) {
    // The vertex shader has compiled by now and no program owns it yet.
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // GL keeps attached shaders alive until the program is deleted, so dropping our names here is
  // enough on success and failure alike.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  char log[1024] = {0};
  glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
  error = std::string("shader link failed: ") + log;
  glDeleteProgram(p);
  return 0;
}

}  // namespace engine
