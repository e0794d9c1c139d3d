#pragma once
// Shader programs for every GL pass (the 3D pass, the UI): one source for
// both dialects. The version line is chosen from the current context:
// "#version 330 core" on desktop GL, "#version 300 es" with high precision on
// GL ES, so shaders written for 3.3 core inside ES 3.0 run on either.
#include <epoxy/gl.h>

#include <string>

namespace engine {

// The preamble for the current context.
std::string GlslPreamble();
// Compiles and links; 0 with the driver's message in `error` on failure.
GLuint LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

}  // namespace engine
