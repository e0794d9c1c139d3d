// [SECTION] shaders
// [SECTION] GL objects and uploads
// [SECTION] passes
// [SECTION] frame hooks
#include "engine/render/gl/ui_renderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/sdl/window_platform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/render_order.h"
#include "engine/ui/ui_batch.h"

namespace engine {

namespace {

// ============================================================================
// [SECTION] shaders
// ============================================================================

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMvp * vec4(aPos, 0.0, 1.0);
}
)";

// Sampled colour times vertex colour: with the white texture bound the vertex colour passes
// through unchanged, so untextured shapes need no second program.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  oColor = texture(uTex, vUv) * vColor;
}
)";

}  // namespace

// ============================================================================
// [SECTION] GL objects and uploads
// ============================================================================

struct UiRenderer::Impl {
  // A nonzero program doubles as the "initialized" flag. The two buffers keep their names for
  // good, and Upload only replaces their contents.
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
  GLint mvpLoc = -1, texLoc = -1;
  int drawCalls = 0;
  std::vector<uint8_t> expand;  // coverage atlases as RGBA

  // Null or pixel-less textures fall back to the 1x1 white one, leaving the vertex colour alone to
  // show. The GL name and uploaded version are cached on the UiTexture itself, so this class keeps
  // no lookup table.
  GLuint TextureFor(const UiTexture* t) {
    if (!t || t->pixels.empty()) return white;
    // A changed version falls through and uploads again under the same GL name; the filter and
    // wrap settings made with the name stay in force.
    if (t->glName != 0 && t->glVersion == t->version) return t->glName;
    if (t->glName == 0) {
      glGenTextures(1, &t->glName);
      glBindTexture(GL_TEXTURE_2D, t->glName);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, t->glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t* data = t->pixels.data();
    if (t->channels == 1) {
      // White with the coverage as alpha, so one shader serves text and pictures.
      expand.resize(t->pixels.size() * 4);
      for (size_t i = 0; i < t->pixels.size(); ++i) {
        // A coverage byte of 128 becomes 255, 255, 255, 128: the vertex colour then sets the hue
        // and the coverage scales its alpha.
        expand[i * 4] = expand[i * 4 + 1] = expand[i * 4 + 2] = 255;
        expand[i * 4 + 3] = t->pixels[i];
      }
      data = expand.data();
    }
    // Any channel count other than 1 is read as four bytes per pixel, so `pixels` must hold width
    // * height * 4 bytes then, and width * height for a coverage atlas.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data);
    t->glVersion = t->version;
    return t->glName;
  }

  // Sends the whole mesh, world and screen canvases alike; DrawCanvas later picks ranges out of
  // it. The vertex array has to be bound before the index buffer, because that binding is stored
  // in it, and it stays bound for the draws until EndPass.
  void Upload(const UiBatch& batch) {
    const auto& m = batch.mesh();
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices().size() * sizeof(UiVertex)),
                 m.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.indices().size() * sizeof(uint32_t)), m.indices().data(),
                 GL_STREAM_DRAW);
  }

  // Needs Upload and BeginPass first: the uniform goes to the program in use and the draws read
  // the bound vertex array. Commands run in list order, so in a blended pass later ones paint over
  // earlier ones.
  void DrawCanvas(const UiBatch& batch, const UiCanvasDraw& c, const Mat4& mvp) {
    glUniformMatrix4fv(mvpLoc, 1, GL_FALSE, glm::value_ptr(mvp));
    const auto& cmds = batch.mesh().commands();
    for (uint32_t i = c.firstCommand; i < c.firstCommand + c.commandCount; ++i) {
      const UiDrawCommand& cmd = cmds[i];
      if (cmd.indexCount == 0) continue;
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.texture));
      // The offset is in bytes, so firstIndex 6 becomes 24. No base vertex is added, so indices
      // must count from the start of the whole mesh.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(size_t{cmd.firstIndex} * sizeof(uint32_t)));
      ++drawCalls;
    }
  }

  // Sets the state both passes share; `world` only decides the depth handling. Pair it with
  // EndPass.
  void BeginPass(int width, int height, bool world) {
    glViewport(0, 0, width, height);
    glUseProgram(program);
    glUniform1i(texLoc, 0);
    // Canvases can be turned away from the camera or mirrored by their matrix, and with culling on
    // such triangles could vanish.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up in the frame: 0.5 over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (world) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      // Elements of one canvas share a plane, so they are tested against the scene but leave no
      // depth that could hide each other.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
  }
  // Depth writes must come back on, since glClear obeys the mask and could not clear depth
  // otherwise. Viewport, program, culling and depth function stay as the pass left them.
  void EndPass() {
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
UiRenderer::~UiRenderer() = default;  // the context's end frees its objects

bool UiRenderer::initialized() const { return impl_->program != 0; }
int UiRenderer::drawCalls() const { return impl_->drawCalls; }

// The program is linked first, so on failure no other object has been made and initialized() stays
// false, which turns both draw passes into no-ops.
bool UiRenderer::Init() {
  Impl& s = *impl_;
  std::string error;
  s.program = LinkProgram(kVertex, kFragment, error);
  if (!s.program) {
    LogError("UI: shader build failed: " + EscapeForLog(error, 300));
    return false;
  }
  s.mvpLoc = glGetUniformLocation(s.program, "uMvp");
  s.texLoc = glGetUniformLocation(s.program, "uTex");

  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  glGenBuffers(1, &s.ibo);
  // The vertex array records the attribute layout together with the buffer bound at each pointer
  // call, so vbo must be bound before them.
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  // Four normalized bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  // The default minifying filter expects mipmaps; without this line the single-level texture would
  // be incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  return true;
}

// ============================================================================
// [SECTION] passes
// ============================================================================

void UiRenderer::DrawWorld(const UiBatch& batch, const Camera* fallback, int width, int height) {
  Impl& s = *impl_;
  // Reset only here, before the early returns, so after both passes the counter covers the whole
  // frame.
  s.drawCalls = 0;
  if (!initialized() || batch.mesh().vertices().empty()) return;
  // Without a world canvas the upload and state changes are skipped.
  bool any = false;
  for (const UiCanvasDraw& c : batch.canvases()) any = any || c.world;
  if (!any) return;
  s.Upload(batch);
  s.BeginPass(width, height, true);
  for (const UiCanvasDraw& c : batch.canvases()) {
    if (!c.world) continue;
    const Camera* cam = c.canvas ? c.canvas->ViewCamera() : nullptr;
    if (!cam) cam = fallback;
    // No camera of its own and no fallback: this canvas is left out, the others still draw.
    if (!cam) continue;
    s.DrawCanvas(batch, c, cam->ViewProjectionMatrix() * c.model);
  }
  s.EndPass();
}

void UiRenderer::DrawScreen(const UiBatch& batch, int width, int height) {
  Impl& s = *impl_;
  if (!initialized() || batch.mesh().vertices().empty()) return;
  // Uploaded again because DrawWorld may have returned before its own upload.
  s.Upload(batch);
  s.BeginPass(width, height, false);
  // Origin at the bottom left with y up, one unit per pixel.
  const Mat4 pixels =
      glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  for (const UiCanvasDraw& c : batch.canvases()) {
    if (c.world) continue;
    // Canvas units are scaled to pixels first: at scaleFactor 2 and width 800, x = 100 lands on
    // pixel 200, which is -0.5 in clip space.
    s.DrawCanvas(batch, c, pixels * glm::scale(Mat4(1), Vec3(c.scaleFactor, c.scaleFactor, 1)));
  }
  s.EndPass();
}

// ============================================================================
// [SECTION] frame hooks
// ============================================================================

namespace {

// Lives across frames and is shared by both hooks, so the batch built for the world pass is still
// there for the screen pass.
struct UiFrame {
  UiRenderer renderer;
  UiBatch batch;
  const WindowPlatform* window = nullptr;  // the window whose context the objects live in
  bool failed = false;
};

// Null means "draw nothing": no open window, or a failed Init. The failure is remembered, so a
// broken shader is built and logged once per window and not every frame.
UiFrame* ReadyFrame() {
  WindowPlatform* w = WindowPlatform::Current();
  if (!w || !w->IsOpen()) return nullptr;
  static std::unique_ptr<UiFrame> frame;
  if (!frame || frame->window != w) {
    // A new window is a new context: start over (the old objects died with it).
    frame = std::make_unique<UiFrame>();
    frame->window = w;
    frame->failed = !frame->renderer.Init();
  }
  return frame->failed ? nullptr : frame.get();
}

// The constant exists for its initializer, which registers the hook at program start.
[[maybe_unused]] const bool kWorldUiHook =
    RegisterFrameHook(FramePhase::Render, kRenderOrderWorldUi, [](Runtime& rt) {
      UiFrame* f = ReadyFrame();
      if (!f || !rt.activeScene()) return;
      // The only build of the frame; it also fills the screen canvases.
      f->batch.Build(*rt.activeScene());
      f->renderer.DrawWorld(f->batch, Camera::main(), Screen::width(), Screen::height());
    });

// Does not build the batch, so it must run after the world hook or it would show the previous
// frame's UI.
[[maybe_unused]] const bool kScreenUiHook =
    RegisterFrameHook(FramePhase::Render, kRenderOrderScreenUi, [](Runtime& rt) {
      UiFrame* f = ReadyFrame();
      if (!f || !rt.activeScene()) return;
      f->renderer.DrawScreen(f->batch, Screen::width(), Screen::height());
    });

}  // namespace

}  // namespace engine
