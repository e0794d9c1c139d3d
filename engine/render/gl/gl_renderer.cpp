// [SECTION] shaders
// [SECTION] blend factors and GPU records
// [SECTION] state
// [SECTION] meshes, the frame buffer and textures
// [SECTION] passes
// [SECTION] GlRenderer
#include "engine/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/platform/log.h"
#include "engine/render/gl/gl_program.h"

#include <stb/stb_image.h>  // the decoder is compiled in engine/platform/stb_image_impl.cpp

namespace engine {
namespace {

// [SECTION] shaders
// Written once for both dialects; the preamble picks the version line.
constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUv;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vNormal = normalize(transpose(inverse(mat3(model))) * aNormal);
  vUv = aUv * iUv.xy + iUv.zw;
  vColor = iColor;
  vShadowPos = uShadowViewProj * world;
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kSceneFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uShadowMode;   // 0 none, 1 hard, 2 soft
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform highp sampler2DShadow uShadowMap;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform int uAlphaTest;
uniform int uPremultiply;
layout(location = 0) out vec4 fragColor;

float ShadowAt(vec3 p) {
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float ref = p.z - 0.002;
  if (uShadowMode == 1) return texture(uShadowMap, vec3(p.xy, ref));
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, ref));
  return sum / 9.0;
}

void main() {
  vec4 c = vColor;
  if (uHasTexture == 1) c *= texture(uTexture, vUv);
  if (uAlphaTest == 1 && c.a < 0.5) discard;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float lit = 1.0;
  if (uShadowMode > 0) {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    lit = mix(1.0, ShadowAt(p), uShadowStrength);
  }
  // Wrapped diffuse and a sky/ground ambient: soft, toy-like shading with no
  // black sides.
  float ndl = max(dot(n, -uLightDir) * 0.8 + 0.2, 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 rgb = c.rgb * (ambient + uLightColor * ndl * lit);
  if (uPremultiply == 1) rgb *= c.a;
  fragColor = vec4(rgb, c.a);
}
)";

// Uses the same attribute locations as the scene shader, so both vertex arrays of a mesh share one
// layout. Here uViewProj receives the light's matrix, not the camera's.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  gl_Position = uViewProj * model * vec4(aPos, 1.0);
}
)";

// The shadow framebuffer has no colour buffer, so this value goes nowhere and only depth is kept.
constexpr const char* kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Corners run from -0.5 to 0.5, so the size is the quad's full width: size 2 reaches 1 unit to
// each side along the camera's right and up.
constexpr const char* kBillboardVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 world = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPosSize.w;
  vCorner = aCorner;
  vColor = iColor;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Particles take neither light nor texture. The colour goes out without being multiplied by alpha,
// as the SRC_ALPHA blend in DrawBillboards expects.
constexpr const char* kBillboardFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  float a = vColor.a * smoothstep(0.5, 0.3, length(vCorner));
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// [SECTION] blend factors and GPU records
GLenum BlendOf(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::One:
    // An unlisted factor acts as One.
    default:
      return GL_ONE;
  }
}

// GL names for one drawable mesh. A shadow copy has its own vertex array but repeats the buffer
// names of its partner, so the buffers must be deleted through one of the two only.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
};

// Interleaved layout of 8 floats: offsets 0, 12 and 24 in a 32-byte stride. UploadMesh describes
// it to GL through offsetof, so a new field also needs its attribute there.
struct Vertex {
  float pos[3];
  float normal[3];
  float uv[2];
};

// Side of the square shadow map in texels. The texture, the shadow viewport and the shader's texel
// step all derive from it and must agree.
constexpr int kShadowMapSize = 2048;

}  // namespace

// [SECTION] state
struct GlRenderer::Impl {
  // A mesh made in code, uploaded on first sight and dropped once no frame draws it.
  struct CustomGpuMesh {
    std::shared_ptr<const MeshData> held;  // keeps the address from being reused meanwhile
    GpuMesh mesh, shadow;
    // Mark for the sweep in SyncCustomMeshes, renewed on each call.
    bool used = false;
  };

  // Set only at the end of a successful Init; until then Render, ClearOnly and Shutdown return at
  // once.
  bool ready = false;
  // Keyed by address, which is sound only while the entry's `held` pointer keeps the mesh alive.
  std::unordered_map<const MeshData*, CustomGpuMesh> customMeshes;
  GLuint sceneProgram = 0, shadowProgram = 0, billboardProgram = 0;
  std::array<GpuMesh, kPrimitiveMeshCount> meshes{};
  std::array<GpuMesh, kPrimitiveMeshCount> shadowMeshes{};  // same buffers, shadow instance stream
  GLuint instanceBuffer = 0, shadowInstanceBuffer = 0;
  GLuint billboardVao = 0, billboardCorners = 0, billboardBuffer = 0;
  GLuint shadowFbo = 0, shadowTexture = 0;
  GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
  // Size of the frame's current storage, after clamping to at least 1 x 1.
  int frameW = 0, frameH = 0;
  GLuint whiteTexture = 0;
  std::unordered_map<std::string, GLuint> textures;
  // Paths that failed once; they are not tried again until Shutdown resets the state.
  std::unordered_set<std::string> failedTextures;
  // Adds up shadow, scene and billboard draws since the last Render or ClearOnly began.
  int drawCalls = 0;

  // Uniform locations of the scene program.
  GLint uViewProj = -1, uShadowViewProj = -1, uLightDir = -1, uLightColor = -1, uSky = -1,
        uGround = -1, uShadowMode = -1, uShadowStrength = -1, uShadowTexel = -1, uShadowMap = -1,
        uTexture = -1, uHasTexture = -1, uAlphaTest = -1, uPremultiply = -1;

  void MakeMesh(PrimitiveMesh which);
  void UploadMesh(const MeshData& m, GpuMesh& g, GpuMesh& shadow);
  void SyncCustomMeshes(const DrawList& list);
  GpuMesh& MeshOf(const DrawBatch& b, bool shadow);
  void PointInstances(GLuint buffer, size_t first, bool withColor);
  void EnsureFrame(int w, int h);
  GLuint Texture(const std::string& path);
  void DrawShadows(const DrawList& list);
  void DrawScene(const DrawList& list);
  void DrawBillboards(const DrawList& list);
};

// [SECTION] meshes, the frame buffer and textures
void GlRenderer::Impl::MakeMesh(PrimitiveMesh which) {
  UploadMesh(GetPrimitiveMesh(which), meshes[static_cast<size_t>(which)],
             shadowMeshes[static_cast<size_t>(which)]);
}

// Mark and sweep over the code-made meshes: clear all marks, mark or upload what this frame lists,
// then free the rest. It must run before the passes, because MeshOf only looks meshes up and never
// uploads.
void GlRenderer::Impl::SyncCustomMeshes(const DrawList& list) {
  for (auto& [key, m] : customMeshes) m.used = false;
  for (const auto& mesh : list.customMeshes) {
    // try_emplace leaves an existing entry alone, so a mesh is uploaded once however many frames
    // draw it. A change to its data under the same address is not noticed.
    auto [it, added] = customMeshes.try_emplace(mesh.get());
    if (added) {
      it->second.held = mesh;
      UploadMesh(*mesh, it->second.mesh, it->second.shadow);
    }
    it->second.used = true;
  }
  for (auto it = customMeshes.begin(); it != customMeshes.end();) {
    if (it->second.used) {
      ++it;
      continue;
    }
    // Two vertex arrays but one pair of buffers, since the shadow copy shares them.
    glDeleteVertexArrays(1, &it->second.mesh.vao);
    glDeleteVertexArrays(1, &it->second.shadow.vao);
    glDeleteBuffers(1, &it->second.mesh.vbo);
    glDeleteBuffers(1, &it->second.mesh.ebo);
    // Erasing also releases `held`; from here on the address may belong to a new mesh, which then
    // gets a fresh upload.
    it = customMeshes.erase(it);
  }
}

// Picks the vertex array for a batch, wired for the camera's or the shadow casters' instances. A
// custom mesh that was not synced falls back to the batch's primitive.
GpuMesh& GlRenderer::Impl::MeshOf(const DrawBatch& b, bool shadow) {
  if (b.customMesh) {
    auto it = customMeshes.find(b.customMesh);
    if (it != customMeshes.end()) return shadow ? it->second.shadow : it->second.mesh;
  }
  // The clamp keeps an out-of-range enum value inside the array by drawing the last primitive.
  const size_t i = std::min(static_cast<size_t>(b.mesh), meshes.size() - 1);
  return shadow ? shadowMeshes[i] : meshes[i];
}

// Interleaves the mesh into one vertex buffer and builds both vertex arrays over it. Normals and
// uvs must be as long as the positions, because all three are read with the same index.
void GlRenderer::Impl::UploadMesh(const MeshData& m, GpuMesh& g, GpuMesh& shadow) {
  std::vector<Vertex> verts(m.positions.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    verts[i] = {{m.positions[i].x, m.positions[i].y, m.positions[i].z},
                {m.normals[i].x, m.normals[i].y, m.normals[i].z},
                {m.uvs[i].x, m.uvs[i].y}};
  }
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)),
               verts.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ebo);
  g.indexCount = static_cast<GLsizei>(m.indices.size());

  // Two vertex arrays per mesh: one fed by the camera's instances, one by
  // the shadow casters'; each keeps its own index binding.
  for (GpuMesh* target : {&g, &shadow}) {
    glGenVertexArrays(1, &target->vao);
    glBindVertexArray(target->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // The index binding is stored in the bound vertex array, so it has to be made once for each of
    // the two.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    // The index data itself goes up only on the first pass; the second array reuses it.
    if (target == &g)
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                   GL_STATIC_DRAW);
    // Locations 3 to 8 advance once per instance instead of once per vertex. Their pointers are
    // not set here: PointInstances does that before each draw.
    for (GLuint a = 3; a <= 8; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    target->ebo = g.ebo;
    target->vbo = g.vbo;
    target->indexCount = g.indexCount;
  }
  // Unbound so that a later index buffer binding cannot change the last mesh's array.
  glBindVertexArray(0);
}

// Points the per-instance attributes of the bound vertex array at instance
// `first` of `buffer` (GL ES 3.0 has no base-instance draw).
void GlRenderer::Impl::PointInstances(GLuint buffer, size_t first, bool withColor) {
  // glVertexAttribPointer records the buffer bound at the time of the call, so this bind must come
  // first.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // The batch start becomes a byte offset: with 96-byte records, first = 10 starts at byte 960.
  const size_t base = first * sizeof(InstanceData);
  const GLsizei stride = sizeof(InstanceData);
  // A mat4 fills four attribute slots, one column each, at 16-byte steps.
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(
        3 + c, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * sizeof(Vec4)));
  if (withColor) {
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, uvTransform)));
  } else {
    // The shadow program reads no colour; keep the arrays valid anyway.
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, uvTransform)));
  }
}

// Makes the offscreen frame at least 1 x 1 and of the asked size, and leaves it bound on both
// paths. The callers rely on that binding for their clear and draws.
void GlRenderer::Impl::EnsureFrame(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (frameFbo && w == frameW && h == frameH) {
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    return;
  }
  // The names are made once; a resize gives the same objects new storage.
  if (!frameFbo) {
    glGenFramebuffers(1, &frameFbo);
    glGenTextures(1, &frameColor);
    glGenRenderbuffers(1, &frameDepth);
  }
  frameW = w;
  frameH = h;
  glBindTexture(GL_TEXTURE_2D, frameColor);
  // No pixels are passed, so the contents are undefined until the clear that Render and ClearOnly
  // do next.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, which this texture does not have.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
  // An incomplete frame is logged but does not stop the caller. The test runs only when the
  // storage is made, so the message does not repeat at a steady size.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    LogError("RENDER: the offscreen frame is incomplete (" + std::to_string(w) + "x" +
             std::to_string(h) + ")");
}

// Returns the GL texture for a path, loading it on first use. A path that cannot be loaded yields
// the white texture, so the batch still draws in its material colour. A load binds the new texture
// to the active unit, so the caller must select the unit beforehand.
GLuint GlRenderer::Impl::Texture(const std::string& path) {
  auto it = textures.find(path);
  if (it != textures.end()) return it->second;
  if (failedTextures.count(path)) return whiteTexture;
  std::string why;
  std::string file = ResolveTexturePath(path, why);
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = nullptr;
  if (!file.empty()) {
    // The 4 asks for RGBA whatever the file holds, which is what the size sums and the upload
    // below count on; n only receives the file's own channel count.
    pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!pixels) why = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
  }
  if (!pixels) {
    // Once per path: a missing picture must not flood the log every frame.
    LogError("RENDER: cannot load texture \"" + EscapeForLog(path) + "\": " + why);
    failedTextures.insert(path);
    return whiteTexture;
  }
  // Rows come top first; GL wants the bottom row first.
  std::vector<unsigned char> flipped(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // With h = 4, source row 0 lands in row 3 and row 3 in row 0.
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                static_cast<size_t>(w) * 4,
                flipped.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4);
  stbi_image_free(pixels);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  // The minifying filter below reads mipmaps; without them the texture would be incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  textures.emplace(path, tex);
  return tex;
}

// [SECTION] passes
void GlRenderer::Impl::DrawShadows(const DrawList& list) {
  // This binding stays in place when the pass ends, which is why Render calls EnsureFrame
  // afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  // Depth writes need the depth test on, whatever the last pass left.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // glClear obeys the depth mask, so it must be on before the clear below.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Leaves after the clear, not before: with no casters the map must still hold the far depth, or
  // last frame's shadows would stay.
  if (list.shadowInstances.empty()) return;
  glUseProgram(shadowProgram);
  glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "uViewProj"), 1, GL_FALSE,
                     &list.light.shadowViewProjection[0][0]);
  glBindBuffer(GL_ARRAY_BUFFER, shadowInstanceBuffer);
  // New storage for the whole stream each frame; the batches then read their own slices of it.
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.shadowInstances.size() * sizeof(InstanceData)),
               list.shadowInstances.data(), GL_STREAM_DRAW);
  // Both faces cast, and a slope bias keeps lit faces free of acne.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  for (const DrawBatch& b : list.shadowBatches) {
    GpuMesh& m = MeshOf(b, /*shadow=*/true);
    glBindVertexArray(m.vao);
    // The pointers are stored in the bound vertex array, so this must follow the bind above.
    PointInstances(shadowInstanceBuffer, b.first, false);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    ++drawCalls;
  }
  // Left on, the offset would shift the depth of the scene pass too.
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the batches in list order, which matters for the blended ones. Values common to the frame
// are set once at the top; culling, depth writes, blending, texture and shadow mode are set again
// for each batch, so none leaks from one to the next.
void GlRenderer::Impl::DrawScene(const DrawList& list) {
  glUseProgram(sceneProgram);
  const Mat4 vp = list.projection * list.view;
  glUniformMatrix4fv(uViewProj, 1, GL_FALSE, &vp[0][0]);
  glUniformMatrix4fv(uShadowViewProj, 1, GL_FALSE, &list.light.shadowViewProjection[0][0]);
  const DirectionalLightData& L = list.light;
  glUniform3f(uLightDir, L.direction.x, L.direction.y, L.direction.z);
  // A white light at intensity 1 adds at most 0.55. An upward face lit from straight above gets
  // 0.62 + 0.55 = 1.17 times its red, and 0.62 + 0.55 * 0.4 = 0.84 in full shadow at strength 0.6.
  const float k = 0.55f * L.intensity;
  glUniform3f(uLightColor, L.color.r * k, L.color.g * k, L.color.b * k);
  glUniform3f(uSky, 0.62f, 0.66f, 0.72f);
  glUniform3f(uGround, 0.46f, 0.44f, 0.42f);
  glUniform1i(uShadowMode, L.shadows ? (L.softShadows ? 2 : 1) : 0);
  glUniform1f(uShadowStrength, L.shadowStrength);
  // One texel in the map's 0 to 1 coordinates, the step between the soft shadow's samples.
  glUniform1f(uShadowTexel, 1.0f / kShadowMapSize);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  // The two samplers have different types and GL refuses a draw when such samplers share a unit,
  // so they get units 1 and 0 even in a frame without shadows.
  glUniform1i(uShadowMap, 1);
  glUniform1i(uTexture, 0);

  // All instances go up in one buffer; each batch finds its part through `first`.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.instances.size() * sizeof(InstanceData)),
               list.instances.data(), GL_STREAM_DRAW);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // a second material slot draws over the first
  for (const DrawBatch& b : list.batches) {
    const RenderModeState& st = RenderModeInfo(b.mode);
    // Ground pieces (planes, discs, rings) show from both sides; quads and
    // sprites, like every closed mesh, only from the front.
    const bool flat = !b.customMesh && (b.mesh == PrimitiveMesh::Disc ||
                                        b.mesh == PrimitiveMesh::Ring || b.mesh == PrimitiveMesh::Plane);
    if (flat)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glDepthMask(st.zWrite ? GL_TRUE : GL_FALSE);
    // One and Zero simply replace the target, so blending can be off with the same result.
    if (st.srcBlend == BlendFactor::One && st.dstBlend == BlendFactor::Zero) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      glBlendFunc(BlendOf(st.srcBlend), BlendOf(st.dstBlend));
    }
    glUniform1i(uAlphaTest, st.alphaTest ? 1 : 0);
    glUniform1i(uPremultiply, st.premultiplied ? 1 : 0);
    // Overrides the frame's mode for this batch: a renderer that takes no shadows gets 0 and the
    // shader skips the map.
    glUniform1i(uShadowMode, (L.shadows && b.receiveShadows) ? (L.softShadows ? 2 : 1) : 0);
    // Unit 0 must be active before Texture runs, since a first load binds there and would
    // otherwise displace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    // An index of -1 or past the end draws untextured.
    if (b.texture >= 0 && b.texture < static_cast<int>(list.textures.size())) {
      glBindTexture(GL_TEXTURE_2D, Texture(list.textures[static_cast<size_t>(b.texture)]));
      glUniform1i(uHasTexture, 1);
    } else {
      // The shader does not sample in this case, but the unit still holds a complete texture and
      // not the last batch's.
      glBindTexture(GL_TEXTURE_2D, whiteTexture);
      glUniform1i(uHasTexture, 0);
    }
    GpuMesh& m = MeshOf(b, /*shadow=*/false);
    glBindVertexArray(m.vao);
    PointInstances(instanceBuffer, b.first, true);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    ++drawCalls;
  }
  // The last batch may have turned depth writes off, and a later depth clear would then do
  // nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws the particles in one instanced call, in list order. It runs after DrawScene so that the
// depth buffer already holds the solid geometry that can hide them.
void GlRenderer::Impl::DrawBillboards(const DrawList& list) {
  if (list.billboards.empty()) return;
  glUseProgram(billboardProgram);
  const Mat4 vp = list.projection * list.view;
  glUniformMatrix4fv(glGetUniformLocation(billboardProgram, "uViewProj"), 1, GL_FALSE, &vp[0][0]);
  // The view's first two rows are the camera's right and up in world space.
  Vec3 right(list.view[0][0], list.view[1][0], list.view[2][0]);
  // Columns come first in view[column][row], so a fixed second index reads a row.
  Vec3 up(list.view[0][1], list.view[1][1], list.view[2][1]);
  glUniform3f(glGetUniformLocation(billboardProgram, "uRight"), right.x, right.y, right.z);
  glUniform3f(glGetUniformLocation(billboardProgram, "uUp"), up.x, up.y, up.z);
  glBindVertexArray(billboardVao);
  glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.billboards.size() * sizeof(BillboardData)),
               list.billboards.data(), GL_STREAM_DRAW);
  glEnable(GL_DEPTH_TEST);
  // The depth test stays on so that solid things hide particles, but writes are off so that
  // particles do not cut holes in each other.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Four strip corners per instance, two triangles for each particle.
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.billboards.size()));
  ++drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// [SECTION] GlRenderer
GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;  // GL objects go with their context

bool GlRenderer::initialized() const { return impl_->ready; }
int GlRenderer::drawCalls() const { return impl_->drawCalls; }

// Builds the programs, meshes, shadow map and fixed state; a GL context must be current. A second
// call after success does nothing. On failure it returns false with the reason in `error` and
// `ready` stays false, so the drawing calls remain without effect.
bool GlRenderer::Init(std::string& error) {
  Impl& s = *impl_;
  if (s.ready) return true;
  s.sceneProgram = LinkProgram(kSceneVertex, kSceneFragment, error);
  if (!s.sceneProgram) return false;
  s.shadowProgram = LinkProgram(kShadowVertex, kShadowFragment, error);
  if (!s.shadowProgram) return false;
  s.billboardProgram = LinkProgram(kBillboardVertex, kBillboardFragment, error);
  if (!s.billboardProgram) return false;

  GLuint p = s.sceneProgram;
  // A uniform the linker dropped reports -1, and GL ignores writes to that location.
  s.uViewProj = glGetUniformLocation(p, "uViewProj");
  s.uShadowViewProj = glGetUniformLocation(p, "uShadowViewProj");
  s.uLightDir = glGetUniformLocation(p, "uLightDir");
  s.uLightColor = glGetUniformLocation(p, "uLightColor");
  s.uSky = glGetUniformLocation(p, "uSkyAmbient");
  s.uGround = glGetUniformLocation(p, "uGroundAmbient");
  s.uShadowMode = glGetUniformLocation(p, "uShadowMode");
  s.uShadowStrength = glGetUniformLocation(p, "uShadowStrength");
  s.uShadowTexel = glGetUniformLocation(p, "uShadowTexel");
  s.uShadowMap = glGetUniformLocation(p, "uShadowMap");
  s.uTexture = glGetUniformLocation(p, "uTexture");
  s.uHasTexture = glGetUniformLocation(p, "uHasTexture");
  s.uAlphaTest = glGetUniformLocation(p, "uAlphaTest");
  s.uPremultiply = glGetUniformLocation(p, "uPremultiply");

  glGenBuffers(1, &s.instanceBuffer);
  glGenBuffers(1, &s.shadowInstanceBuffer);
  // The enum value is the array index, the same one MeshOf uses.
  for (int i = 0; i < kPrimitiveMeshCount; ++i) s.MakeMesh(static_cast<PrimitiveMesh>(i));

  // Billboards: one corner strip shared by every particle.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &s.billboardVao);
  glBindVertexArray(s.billboardVao);
  glGenBuffers(1, &s.billboardCorners);
  glBindBuffer(GL_ARRAY_BUFFER, s.billboardCorners);
  // Corners in the order lower left, lower right, upper left, upper right, which a triangle strip
  // turns into the full quad.
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &s.billboardBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, s.billboardBuffer);
  glEnableVertexAttribArray(1);
  // Reads 4 floats from a 3-float field on purpose: the fourth is `size`, which must stay right
  // behind `position` in BillboardData to arrive as iPosSize.w.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardData),
                        reinterpret_cast<void*>(offsetof(BillboardData, position)));
  // The position and colour step once per particle, while the corners at location 0 step per
  // vertex.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardData),
                        reinterpret_cast<void*>(offsetof(BillboardData, color)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);

  // The shadow map: depth only, compared in the shader.
  glGenTextures(1, &s.shadowTexture);
  glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Needed for a sampler2DShadow: a lookup returns the result of the comparison, not the depth.
  // With LEQUAL that is 1 when the point is no farther from the light than the stored surface, so
  // 1 means lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &s.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTexture, 0);
  GLenum none = GL_NONE;
  // A framebuffer draws to colour attachment 0 by default. There is none here, and desktop GL 3.3
  // would call the framebuffer incomplete without these two calls.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the shadow map framebuffer is incomplete";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // One white pixel: multiplying by it changes nothing, so it suits both untextured batches and
  // pictures that failed to load.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Our meshes run clockwise seen from the front; the screen shows them as
  // they are seen, so GL's front is clockwise too.
  glFrontFace(GL_CW);
  // The winding and the culled side are set only here, not per frame. Other code that changes them
  // in this context has to put them back.
  glCullFace(GL_BACK);
  s.ready = true;
  return true;
}

// Deletes the GL objects and puts back a fresh Impl, so `ready` is false again and Init can start
// over. The context must still be current. A second call does nothing.
void GlRenderer::Shutdown() {
  Impl& s = *impl_;
  if (!s.ready) return;
  for (auto& m : s.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  // Only the vertex arrays: the buffers belong to `meshes` and went in the loop above.
  for (auto& m : s.shadowMeshes) glDeleteVertexArrays(1, &m.vao);
  for (auto& [key, m] : s.customMeshes) {
    glDeleteVertexArrays(1, &m.mesh.vao);
    glDeleteVertexArrays(1, &m.shadow.vao);
    glDeleteBuffers(1, &m.mesh.vbo);
    glDeleteBuffers(1, &m.mesh.ebo);
  }
  GLuint buffers[] = {s.instanceBuffer, s.shadowInstanceBuffer, s.billboardCorners,
                      s.billboardBuffer};
  glDeleteBuffers(4, buffers);
  glDeleteVertexArrays(1, &s.billboardVao);
  // Failed paths were never stored in this map, so the white texture is not deleted twice.
  for (auto& [path, tex] : s.textures) glDeleteTextures(1, &tex);
  // If nothing was ever drawn the frame's names are still 0, which GL's delete calls ignore.
  GLuint tex[] = {s.shadowTexture, s.frameColor, s.whiteTexture};
  glDeleteTextures(3, tex);
  glDeleteRenderbuffers(1, &s.frameDepth);
  GLuint fbos[] = {s.shadowFbo, s.frameFbo};
  glDeleteFramebuffers(2, fbos);
  glDeleteProgram(s.sceneProgram);
  glDeleteProgram(s.shadowProgram);
  glDeleteProgram(s.billboardProgram);
  *impl_ = Impl{};
}

void GlRenderer::Render(const DrawList& list, int width, int height) {
  Render(list, width, height, PixelRect{0, 0, width, height});
}

// Draws one view into the offscreen frame. Meshes are synced first, because both mesh passes look
// them up, and the shadow map is drawn before the scene that samples it. The frame stays bound
// afterwards, so more can be drawn on top.
void GlRenderer::Render(const DrawList& list, int width, int height, const PixelRect& viewport) {
  Impl& s = *impl_;
  if (!s.ready) return;
  s.drawCalls = 0;
  s.SyncCustomMeshes(list);
  if (list.light.shadows) s.DrawShadows(list);
  // Comes after the shadow pass, which leaves its own framebuffer bound.
  s.EnsureFrame(width, height);
  // glClear ignores the viewport but obeys the scissor. A partial view therefore clears only its
  // own rectangle, and several views can share one frame.
  const bool whole = viewport == PixelRect{0, 0, s.frameW, s.frameH};
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  if (!whole) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
  }
  glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
  // A depth clear has no effect while the mask is off, whatever pass ran last.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!whole) glDisable(GL_SCISSOR_TEST);
  s.DrawScene(list);
  s.DrawBillboards(list);
  glBindVertexArray(0);
  // Gives the full frame back to whatever draws next.
  glViewport(0, 0, s.frameW, s.frameH);
}

// Prepares an empty frame of one colour without a draw list, and leaves it bound as Render does.
void GlRenderer::ClearOnly(const Color& color, int width, int height) {
  Impl& s = *impl_;
  if (!s.ready) return;
  s.drawCalls = 0;
  s.EnsureFrame(width, height);
  glViewport(0, 0, s.frameW, s.frameH);
  glClearColor(color.r, color.g, color.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::BindFrame() {
  // Does nothing until a first Render or ClearOnly has made the frame.
  if (impl_->frameFbo) glBindFramebuffer(GL_FRAMEBUFFER, impl_->frameFbo);
}

// Copies the frame to the default framebuffer, stretching it with linear filtering when the sizes
// differ. Only colour is copied.
void GlRenderer::BlitToScreen(int width, int height) {
  Impl& s = *impl_;
  if (!s.frameFbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frameFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, s.frameW, s.frameH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Binds the frame for reading and drawing again, since the copy had split the two targets.
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo);
}

// Reads the frame back as RGBA rows, top row first. It returns false and leaves the outputs
// untouched when no frame exists yet.
bool GlRenderer::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& s = *impl_;
  if (!s.frameFbo) return false;
  width = s.frameW;
  height = s.frameH;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frameFbo);
  // Rows are packed without padding, matching the width * 4 row size used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // GL delivers the bottom row first: with height 3, row 0 goes to row 2 and row 1 stays.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(y) * row, row,
                rgba.data() + static_cast<size_t>(height - 1 - y) * row);
  // Opaque pixels in the file, whatever blending left in alpha.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace engine
