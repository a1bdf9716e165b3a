// The renderer's frame. Sections:
//   1. State: the context's programs, buffers and per-frame scratch lists
//   2. Meshes on the GPU
//   3. The frame: shadow map, cameras (opaque, sky, transparent, particles), user interface
//   4. Start and stop
//   5. Read-back: capture and screenshots
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/Shaders.h"
#include "engine/render/UIPass.h"
#include "engine/ui/UIDrawList.h"

namespace engine {
namespace {

// ---- 1. State ---------------------------------------------------------------------------

struct LitUniforms {
  // Variant fills this struct by position, so the order of these fields must match its list of
  // uniform names exactly.
  int model, normalMatrix, viewProj, color, emission, lightDir, lightColor, ambient, cameraPos, fogColor, fogParams,
      lightViewProj, normalOffset, shadowMap, shadowParams, shadowTexel, shadowRect;
};

/// One variant of the mesh program (lit or not, shadowed or not, a fog mode), built the first
/// time something needs it.
struct LitVariant {
  ShaderProgram program;
  LitUniforms u{};
  // Set before the first build attempt, so a variant that fails to compile is not rebuilt and
  // logged again for each mesh that wants it.
  bool tried = false;
  uint32_t pass = 0;  // the camera pass its per-pass uniforms were last set for
};
constexpr int kFogModes = 4;
// Packs the three choices into an index from 0 to 15: lit, unshadowed, fog mode 2 gives 8 + 0 + 2
// = 10. Fog takes the low two bits, so it must stay below kFogModes; Variant unpacks the same
// bits.
int VariantIndex(bool lit, bool shadows, int fog) { return (lit ? 8 : 0) + (shadows ? 4 : 0) + fog; }

/// What every mesh of one camera pass shares.
struct PassParams {
  Matrix4x4 viewProj{1.0f};
  Vector3 eye{0.0f};
  const Light* sun = nullptr;
  bool shadows = false;
};

// One visible mesh in one camera's pass. The distance is squared for transparent meshes and 0 for
// opaque ones, which are not sorted by it. The lists holding these raw pointers are rebuilt from
// the registry for each camera.
struct DrawItem {
  MeshRenderer* renderer;
  const Mesh* mesh;
  float distance;  // to the camera, for back-to-front order
  int variant;
};

constexpr int kScaleWindow = 30;       // frames between two automatic scale decisions
constexpr float kMinScale = 0.5f;      // below this the picture turns to mush
constexpr float kScaleStep = 0.05f;

struct State {
  Window* window = nullptr;
  bool started = false;
  bool es = false;
  uint32_t context = 0;  // generation: bumped at every start, so meshes re-upload
  LitVariant lit[2 * 2 * kFogModes];
  uint32_t pass = 0;
  PassParams params;
  ShaderProgram depth, sky;
  int depthModel = -1, depthViewProj = -1;
  int skyRotation = -1, skyTanHalfFov = -1, skyZenith = -1, skyHorizon = -1, skyGround = -1, skyFog = -1, skyFogColor = -1;
  uint32_t emptyVao = 0;
  ShadowMap shadow;
  ParticlePass particles;
  UIPass ui;
  RenderStats stats;
  std::vector<Camera*> cameras;
  std::vector<DrawItem> opaque, transparent;
  std::vector<MeshRenderer*> casters;
  std::vector<Bounds> casterBounds;
  Texture2D screenshot;
  std::vector<uint8_t> rgb;
  // The scene's own target when it is drawn below the window's resolution.
  uint32_t sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneW = 0, sceneH = 0;
  float fixedScale = 1.0f;  // 0: automatic
  float scale = 1.0f;       // used by the next frame
  float renderMs[kScaleWindow] = {};
  int timed = 0;
};

State& S() {
  static State s;
  return s;
}

// Kept apart from State::context, which Stop sets to 0: the count goes on across restarts, so
// handles from an earlier run do not match a later one.
uint32_t g_contextCounter = 0;

// Layer 3 tests mask bit 8. The & 31 keeps the shift within the 32 bits of the mask, so layer 33
// is treated as layer 1.
bool LayerDrawn(int mask, const GameObject* go) { return (mask & (1 << (go->layer & 31))) != 0; }

/// The GL context still exists (its window is open); GL objects die with it otherwise.
bool ContextAlive() {
  State& s = S();
  return s.started && s.window && Window::main() == s.window;
}

// ---- 2. Meshes on the GPU ---------------------------------------------------------------

void ReleaseMesh(Mesh::GpuHandles& h) {
  State& s = S();
  // Buffer names mean something only in the context that made them. With a stale number, deleting
  // could hit unrelated objects that were given the same names, so the handles are just forgotten.
  if (ContextAlive() && h.context == s.context) {
    glDeleteBuffers(1, &h.vbo);
    glDeleteBuffers(1, &h.ibo);
    glDeleteVertexArrays(1, &h.vao);
  }
  h = Mesh::GpuHandles{};
}

/// Binds the mesh's vertex array, uploading it first when it is new or changed; false when
/// there is nothing (sane) to draw.
bool BindMesh(const Mesh& m) {
  State& s = S();
  Mesh::GpuHandles& h = m.gpu();
  // Two reasons to upload: another context, where the old names are void and are dropped without
  // deleting, or a new mesh version, where the same buffers are kept and refilled.
  if (h.context != s.context || h.version != m.version()) {
    if (h.context != s.context) h = Mesh::GpuHandles{};
    size_t n = m.vertices.size();
    for (int i : m.indices)
      if (i < 0 || size_t(i) >= n) {
        // Made in code with a broken index: never hand the GPU a read past the vertices.
        Debug::LogError("Mesh \"" + m.name + "\": index " + std::to_string(i) + " is not one of its " +
                        std::to_string(n) + " vertices; not drawn");
        // The failure is recorded under this context and version, so later calls stop at the
        // drawable test: the error is logged once per version, and a corrected mesh with a new
        // version is checked again.
        h.context = s.context;
        h.version = m.version();
        h.drawable = false;
        return false;
      }
    // Also true for a mesh whose first version was rejected above, since that path returns before
    // any buffer is made.
    if (!h.vao) {
      glGenVertexArrays(1, &h.vao);
      glGenBuffers(1, &h.vbo);
      glGenBuffers(1, &h.ibo);
    }
    // Eight floats per vertex, interleaved: position at 0, normal at 3, texture coordinate at 6.
    // Vertex 2 therefore starts at float 16. This layout must agree with the attribute pointers
    // below.
    std::vector<float> data(n * 8);
    for (size_t i = 0; i < n; ++i) {
      float* d = &data[i * 8];
      // Normals and texture coordinates may be shorter than the vertex list; the missing ones
      // become straight up and (0, 0).
      Vector3 p = m.vertices[i], nr = i < m.normals.size() ? m.normals[i] : Vector3(0, 1, 0);
      Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2(0.0f);
      d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nr.x, d[4] = nr.y, d[5] = nr.z, d[6] = uv.x, d[7] = uv.y;
    }
    // The vertex array must be bound first, because it records both the index buffer binding and
    // the attribute pointers. Later draws then need to bind only this one object.
    glBindVertexArray(h.vao);
    glBindBuffer(GL_ARRAY_BUFFER, h.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.ibo);
    // The indices are signed ints but are drawn as GL_UNSIGNED_INT; the check above has ruled out
    // negative values, so the bits mean the same.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(int)), m.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
    h.context = s.context;
    h.version = m.version();
    // A mesh without indices is uploaded but marked as not drawable, so callers skip its draw
    // call.
    h.drawable = !m.indices.empty();
    return h.drawable;
  }
  if (!h.drawable) return false;
  glBindVertexArray(h.vao);
  return true;
}

// ---- 3. The frame -----------------------------------------------------------------------

/// Picks the scene's scale for the next frames from the last ones' drawing times: the drawing
/// gets most of the frame's budget; pixels cost by area, so the scale moves by the square root.
void ChooseScale(double renderMs) {
  State& s = S();
  s.renderMs[s.timed++] = float(renderMs);
  if (s.timed < kScaleWindow) return;
  s.timed = 0;
  if (s.fixedScale > 0.0f) return;
  float sorted[kScaleWindow];
  std::copy(s.renderMs, s.renderMs + kScaleWindow, sorted);
  std::nth_element(sorted, sorted + kScaleWindow / 2, sorted + kScaleWindow);
  float median = std::max(sorted[kScaleWindow / 2], 0.01f);
  int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
  float budget = 0.8f * 1000.0f / float(fps);
  float want = s.scale;
  if (median > budget) want = s.scale * std::sqrt(budget / median) * 0.97f;
  else if (median < 0.6f * budget && s.scale < 1.0f) want = s.scale * std::sqrt(0.8f * budget / median);
  want = std::clamp(std::floor(want / kScaleStep + 1e-3f) * kScaleStep, kMinScale, 1.0f);
  s.scale = want;
}

void DrawHook() {
  State& s = S();
  if (!ContextAlive()) return;
  uint64_t t0 = SDL_GetPerformanceCounter();
  Renderer::RenderFrame();
  DebugOverlay::Draw();
  // The frame is finished before it is shown: frames never queue up behind the rasteriser, and
  // the time measured is the drawing's.
  GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(5'000'000'000));
  glDeleteSync(done);
  uint64_t t1 = SDL_GetPerformanceCounter();
  s.window->SwapBuffers();
  uint64_t t2 = SDL_GetPerformanceCounter();
  double toMs = 1000.0 / double(SDL_GetPerformanceFrequency());
  DebugOverlay::MarkRenderTimes(double(t1 - t0) * toMs, double(t2 - t1) * toMs);
  ChooseScale(double(t1 - t0) * toMs);
}

/// Fills the shadow map from the sun; false when there are no shadows this frame.
bool ShadowPass(const Light* sun, const Camera* main) {
  State& s = S();
  if (!sun || !main || sun->shadows == LightShadows::None || sun->shadowStrength <= 0) return false;
  int res = std::clamp(sun->shadowResolution, 256, 4096);
  // A scene drawn at under three quarters of the window's resolution keeps as many shadow texels
  // per pixel with half the map's side, at a quarter of its filling.
  float scale = s.fixedScale > 0.0f ? s.fixedScale : s.scale;
  if (scale < 0.75f) res = std::max(256, res / 2);
  s.stats.shadowResolution = res;
  if (!s.shadow.valid() || s.shadow.resolution() != res) {
    if (!s.shadow.Create(res)) return false;
  }
  s.shadow.Fit(*main, *sun);
  Frustum lightView(s.shadow.viewProjection());
  s.casters.clear();
  s.casterBounds.clear();
  for (auto& r : RenderRegistry::renderers().Live()) {
    MeshRenderer* mr = r.get();
    if (!mr->isActiveAndEnabled() || !mr->castShadows || mr->transparent) continue;
    const Mesh* m = mr->resolvedMesh();
    if (!m) continue;
    Bounds b = mr->bounds();
    if (!lightView.Intersects(b)) continue;
    s.casters.push_back(mr);
    s.casterBounds.push_back(b);
  }
  if (s.casters.empty() || !s.shadow.SetCasters(s.casterBounds.data(), s.casterBounds.size())) return false;
  s.shadow.Begin();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // thin planes cast too
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  s.depth.Use();
  glUniformMatrix4fv(s.depthViewProj, 1, GL_FALSE, glm::value_ptr(s.shadow.viewProjection()));
  for (MeshRenderer* mr : s.casters) {
    const Mesh* m = mr->resolvedMesh()->shadowCaster();
    if (!BindMesh(*m)) continue;
    glUniformMatrix4fv(s.depthModel, 1, GL_FALSE, glm::value_ptr(mr->transform()->localToWorldMatrix()));
    glDrawElements(GL_TRIANGLES, GLsizei(m->indices.size()), GL_UNSIGNED_INT, nullptr);
    ++s.stats.drawCalls;
    s.stats.triangles += m->triangleCount();
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  s.shadow.End();
  s.stats.shadowCasters = int(s.casters.size());
  return true;
}

/// The sky gradient wherever the scene left the far plane showing.
void DrawSky(const Camera& cam) {
  State& s = S();
  glEnable(GL_DEPTH_TEST);
  // An empty pixel holds the cleared depth, which equals that of the far plane. GL_LESS would
  // reject the sky there, while GL_LEQUAL lets it through and still keeps it behind nearer meshes.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  s.sky.Use();
  // Only the rotation is passed on, so moving the camera does not shift the sky.
  glm::mat3 rot = glm::mat3_cast(cam.transform()->rotation());
  glUniformMatrix3fv(s.skyRotation, 1, GL_FALSE, glm::value_ptr(rot));
  // Half the view's height at distance 1: 60 degrees gives tan(30) = 0.577, and an aspect of 16:9
  // makes the width 1.026. The clamp stays short of 180 degrees, where the tangent has no finite
  // value. Orthographic rays are parallel, hence 0.
  float ty = cam.orthographic ? 0.0f : std::tan(0.5f * Mathf::Clamp(cam.fieldOfView, 1e-2f, 179.0f) * Mathf::Deg2Rad);
  glUniform2f(s.skyTanHalfFov, ty * cam.aspect(), ty);
  auto rgb = [](int loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); };
  rgb(s.skyZenith, RenderSettings::skyZenithColor);
  rgb(s.skyHorizon, RenderSettings::skyHorizonColor);
  rgb(s.skyGround, RenderSettings::skyGroundColor);
  glUniform1i(s.skyFog, RenderSettings::fog ? 1 : 0);
  rgb(s.skyFogColor, RenderSettings::fogColor);
  glBindVertexArray(s.emptyVao);
  // One triangle without vertex buffers; the vertex shader has to place the corners itself. The
  // empty vertex array is bound because a core profile refuses to draw without one.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++s.stats.drawCalls;
  ++s.stats.triangles;
  // glClear obeys the depth mask, so leaving it off would also stop a later camera from clearing
  // its depth.
  glDepthMask(GL_TRUE);
}

/// The variant, built on first use; nullptr when it does not compile (said once).
LitVariant* Variant(int index) {
  State& s = S();
  LitVariant& v = s.lit[index];
  if (!v.tried) {
    v.tried = true;
    char defines[96];
    // The reverse of VariantIndex: index 13 is 8 + 4 + 1 and compiles with LIT 1, SHADOWS 1 and
    // FOG_MODE 1.
    std::snprintf(defines, sizeof defines, "#define LIT %d\n#define SHADOWS %d\n#define FOG_MODE %d\n",
                  (index & 8) ? 1 : 0, (index & 4) ? 1 : 0, index & 3);
    std::string error;
    if (!v.program.Build("mesh", Shaders::litVertex, Shaders::litFragment, s.es, error, defines)) {
      Debug::LogError("Renderer: " + error);
    } else {
      const ShaderProgram& p = v.program;
      v.u = {p.Uniform("uModel"),        p.Uniform("uNormalMatrix"), p.Uniform("uViewProj"),
             p.Uniform("uColor"),        p.Uniform("uEmission"),     p.Uniform("uLightDir"),
             p.Uniform("uLightColor"),   p.Uniform("uAmbient"),      p.Uniform("uCameraPos"),
             p.Uniform("uFogColor"),     p.Uniform("uFogParams"),    p.Uniform("uLightViewProj"),
             p.Uniform("uNormalOffset"), p.Uniform("uShadowMap"),    p.Uniform("uShadowParams"),
             p.Uniform("uShadowTexel"),  p.Uniform("uShadowRect")};
    }
  }
  // A failed build leaves no program id, so every later request for this variant also gets nullptr
  // and its meshes are skipped.
  return v.program.id() ? &v : nullptr;
}

/// Makes the variant current, with this camera pass's uniforms set once.
void UseVariant(LitVariant& v) {
  State& s = S();
  v.program.Use();
  // Uniform values stay with their program, so returning to a variant within the same pass needs
  // no second upload. This matters for transparent meshes, whose order can alternate between
  // variants.
  if (v.pass == s.pass) return;
  v.pass = s.pass;
  const LitUniforms& u = v.u;
  const PassParams& p = s.params;
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(p.viewProj));
  glUniform3f(u.cameraPos, p.eye.x, p.eye.y, p.eye.z);
  if (p.sun) {
    Vector3 d = p.sun->transform()->forward();
    // A negative intensity counts as 0, so the sun cannot take light away.
    float k = std::max(0.0f, p.sun->intensity);
    glUniform3f(u.lightDir, d.x, d.y, d.z);
    glUniform3f(u.lightColor, p.sun->color.r * k, p.sun->color.g * k, p.sun->color.b * k);
  } else {
    // Without a sun the light is black, which leaves ambient and emission; the direction is still
    // a unit vector so that the shader never works with a zero one.
    glUniform3f(u.lightDir, 0, -1, 0);
    glUniform3f(u.lightColor, 0, 0, 0);
  }
  const Color& a = RenderSettings::ambientLight;
  glUniform3f(u.ambient, a.r, a.g, a.b);
  const Color& fc = RenderSettings::fogColor;
  glUniform3f(u.fogColor, fc.r, fc.g, fc.b);
  glUniform3f(u.fogParams, RenderSettings::fogDensity, RenderSettings::fogStartDistance,
              RenderSettings::fogEndDistance);
  // Shadows imply a sun, because ShadowPass returns false without one; p.sun can be used here
  // unchecked.
  if (p.shadows) {
    // Texture unit 0, where DrawItems binds the shadow map.
    glUniform1i(u.shadowMap, 0);
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(s.shadow.viewProjection()));
    glUniform1f(u.normalOffset, s.shadow.normalOffset());
    glUniform2f(u.shadowParams, Mathf::Clamp01(p.sun->shadowStrength), s.shadow.depthBias());
    glUniform2f(u.shadowTexel, s.shadow.texel(), s.shadow.texel());
    const Vector4& r = s.shadow.casterRect();
    glUniform4f(u.shadowRect, r.x, r.y, r.z, r.w);
  }
}

void DrawItems(const std::vector<DrawItem>& items) {
  State& s = S();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.shadow.texture());
  // No variant has index -1, so the first item always selects its program.
  int current = -1;
  LitVariant* v = nullptr;
  for (const DrawItem& it : items) {
    MeshRenderer* mr = it.renderer;
    if (it.variant != current) {
      current = it.variant;
      v = Variant(it.variant);
      // A variant that did not compile leaves v null, and its whole run of items is skipped
      // without asking again for each one.
      if (v) UseVariant(*v);
    }
    if (!v || !BindMesh(*it.mesh)) continue;
    const LitUniforms& u = v->u;
    const Matrix4x4& model = mr->transform()->localToWorldMatrix();
    // Normals need the inverse transpose to stay perpendicular under uneven scale: a mesh
    // stretched by (2, 1, 1) has its normals scaled by (0.5, 1, 1).
    glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    // An opaque mesh ignores the alpha of its colour and writes 1.
    glUniform4f(u.color, mr->color.r, mr->color.g, mr->color.b, mr->transparent ? mr->color.a : 1.0f);
    glUniform3f(u.emission, mr->emission.r, mr->emission.g, mr->emission.b);
    glDrawElements(GL_TRIANGLES, GLsizei(it.mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
    ++s.stats.drawCalls;
    ++s.stats.meshesDrawn;
    s.stats.triangles += it.mesh->triangleCount();
  }
}

void DrawCamera(Camera& cam, const Light* sun, bool shadows, uint32_t target, int w, int h) {
  State& s = S();
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, w, h);
  Matrix4x4 viewProj = cam.viewProjectionMatrix();
  // 1. What is behind the scene (the sky waits for the opaque meshes, to shade only what shows).
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:  // the sky itself after the opaque meshes
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  // 2. What it sees: opaque grouped by program and mesh, transparent far to near.
  Frustum view(viewProj);
  Vector3 eye = cam.transform()->position();
  ++s.pass;
  s.params = {viewProj, eye, sun, shadows};
  int fog = RenderSettings::fog ? std::clamp(int(RenderSettings::fogMode), 1, kFogModes - 1) : 0;
  s.opaque.clear();
  s.transparent.clear();
  for (auto& r : RenderRegistry::renderers().Live()) {
    MeshRenderer* mr = r.get();
    if (!mr->isActiveAndEnabled() || !LayerDrawn(cam.cullingMask, mr->gameObject())) continue;
    const Mesh* m = mr->resolvedMesh();
    if (!m) continue;
    Bounds b = mr->bounds();
    if (!view.Intersects(b)) continue;
    int variant = VariantIndex(mr->lit, mr->lit && shadows && mr->receiveShadows, fog);
    if (mr->transparent)
      s.transparent.push_back({mr, m, Vec3::SqrMagnitude(b.center - eye), variant});
    else
      s.opaque.push_back({mr, m, 0.0f, variant});
  }
  std::sort(s.opaque.begin(), s.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.variant != b.variant ? a.variant < b.variant : a.mesh < b.mesh;
  });
  std::sort(s.transparent.begin(), s.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  DrawItems(s.opaque);
  if (cam.clearFlags == CameraClearFlags::Skybox) DrawSky(cam);
  glEnable(GL_CULL_FACE);
  // 3. Transparent meshes over the opaque ones, without hiding each other.
  if (!s.transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(s.transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  // 4. Particles.
  s.stats.particles += s.particles.Draw(cam, viewProj, s.stats.drawCalls);
}

void ReleaseSceneTarget() {
  State& s = S();
  if (ContextAlive()) {
    if (s.sceneFbo) glDeleteFramebuffers(1, &s.sceneFbo);
    if (s.sceneColor) glDeleteTextures(1, &s.sceneColor);
    if (s.sceneDepth) glDeleteRenderbuffers(1, &s.sceneDepth);
  }
  s.sceneFbo = s.sceneColor = s.sceneDepth = 0;
  s.sceneW = s.sceneH = 0;
}

/// The scene's target at w x h (made or remade when the size changes); 0 when it cannot be made.
uint32_t SceneTarget(int w, int h) {
  State& s = S();
  if (s.sceneFbo && s.sceneW == w && s.sceneH == h) return s.sceneFbo;
  ReleaseSceneTarget();
  glGenTextures(1, &s.sceneColor);
  glBindTexture(GL_TEXTURE_2D, s.sceneColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenRenderbuffers(1, &s.sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, s.sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &s.sceneFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.sceneColor, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.sceneDepth);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    Debug::LogWarning("Renderer: no scene target of " + std::to_string(w) + "x" + std::to_string(h) +
                      "; drawing at full resolution");
    ReleaseSceneTarget();
    s.fixedScale = 1.0f;
    s.scale = 1.0f;
    return 0;
  }
  s.sceneW = w;
  s.sceneH = h;
  return s.sceneFbo;
}

}  // namespace

// ---- 4. Start and stop ------------------------------------------------------------------

bool Renderer::Start(Window& window) {
  State& s = S();
  if (s.started) Stop();
  if (!window.IsOpen()) {
    Debug::LogError("Renderer::Start: the window is not open. Did you call Window::Open?");
    return false;
  }
  s.window = &window;
  s.es = !epoxy_is_desktop_gl();
  s.context = ++g_contextCounter;
  std::string error;
  bool ok = s.depth.Build("depth", Shaders::depthVertex, Shaders::depthFragment, s.es, error) &&
            s.sky.Build("sky", Shaders::skyVertex, Shaders::skyFragment, s.es, error) &&
            s.particles.Create(s.es, error) && s.ui.Create(s.es, error);
  // The richest and the plainest mesh variants now, so a context that cannot run them fails
  // here; the others when first needed.
  if (ok && (!Variant(VariantIndex(true, true, 3)) || !Variant(VariantIndex(false, false, 0)))) {
    error = "the mesh program does not compile (see the error above)";
    ok = false;
  }
  if (ok && !s.shadow.Create(1024)) {
    error = "the shadow map framebuffer is incomplete";
    ok = false;
  }
  if (!ok) {
    Debug::LogError("Renderer::Start: " + error);
    s.started = true;  // so that Stop frees what was made
    Stop();
    return false;
  }
  s.depthModel = s.depth.Uniform("uModel");
  s.depthViewProj = s.depth.Uniform("uViewProj");
  s.skyRotation = s.sky.Uniform("uCameraRotation");
  s.skyTanHalfFov = s.sky.Uniform("uTanHalfFov");
  s.skyZenith = s.sky.Uniform("uZenith");
  s.skyHorizon = s.sky.Uniform("uHorizon");
  s.skyGround = s.sky.Uniform("uGround");
  s.skyFog = s.sky.Uniform("uFog");
  s.skyFogColor = s.sky.Uniform("uFogColor");
  glGenVertexArrays(1, &s.emptyVao);
  s.cameras.reserve(8);
  s.opaque.reserve(1024);
  s.transparent.reserve(256);
  s.casters.reserve(1024);
  s.casterBounds.reserve(1024);
  Mesh::releaseGpu = &ReleaseMesh;
  s.started = true;
  while (glGetError() != GL_NO_ERROR) {
  }
  if (!s.es && !DebugOverlay::Start(window)) Debug::LogWarning("Renderer::Start: no debug overlay on this context");
  Engine::AddHook(FrameHook::Render, &DrawHook);
  return true;
}

void Renderer::Stop() {
  State& s = S();
  if (!s.started) return;
  Engine::RemoveHook(FrameHook::Render, &DrawHook);
  DebugOverlay::Stop();
  // Primitive meshes outlive the context: forget their GPU copies (a new start re-uploads).
  for (int t = 0; t <= int(PrimitiveType::Quad); ++t) {
    const Mesh* m = Mesh::Primitive(PrimitiveType(t)).get();
    ReleaseMesh(m->gpu());
    if (m->shadowCaster() != m) ReleaseMesh(m->shadowCaster()->gpu());
  }
  if (ContextAlive()) {
    for (LitVariant& v : s.lit) v.program.Destroy();
    s.depth.Destroy();
    s.sky.Destroy();
    s.particles.Destroy();
    s.ui.Destroy();
    s.shadow.Destroy();
    if (s.emptyVao) glDeleteVertexArrays(1, &s.emptyVao);
  }
  ReleaseSceneTarget();
  // (A closed window took its GL objects with it; the wrappers are simply reset.)
  for (LitVariant& v : s.lit) v = LitVariant{};
  s.depth = {};
  s.sky = {};
  s.particles = {};
  s.ui = {};
  s.shadow = {};
  s.emptyVao = 0;
  s.started = false;
  s.window = nullptr;
  s.context = 0;
}

bool Renderer::started() { return S().started; }

void Renderer::SetRenderScale(float scale) {
  State& s = S();
  s.fixedScale = scale > 0.0f ? std::clamp(scale, 0.25f, 1.0f) : 0.0f;
  s.scale = s.fixedScale > 0.0f ? s.fixedScale : 1.0f;
  s.timed = 0;
}

float Renderer::renderScale() {
  const State& s = S();
  return s.fixedScale > 0.0f ? s.fixedScale : s.scale;
}

bool Renderer::automaticRenderScale() { return S().fixedScale <= 0.0f; }

const RenderStats& Renderer::stats() { return S().stats; }

std::string Renderer::glDescription() {
  if (!S().started) return "";
  return std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " " +
         reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

void Renderer::RenderFrame() {
  State& s = S();
  if (!ContextAlive()) return;
  s.stats = RenderStats{};
  int w = std::max(1, s.window->drawableWidth()), h = std::max(1, s.window->drawableHeight());
  // 1. Cameras in order of depth.
  s.cameras.clear();
  for (auto& r : RenderRegistry::cameras().Live())
    if (r->isActiveAndEnabled()) s.cameras.push_back(r.get());
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
  for (size_t i = 1; i < s.cameras.size(); ++i)
    for (size_t j = i; j > 0 && s.cameras[j]->depth < s.cameras[j - 1]->depth; --j) std::swap(s.cameras[j], s.cameras[j - 1]);
  s.stats.cameras = int(s.cameras.size());
  // 2. The sun's shadow map, fitted to the main camera (or the first one drawn).
  Light* sun = Light::sun();
  Camera* main = Camera::main();
  if (!main && !s.cameras.empty()) main = s.cameras.front();
  bool shadows = ShadowPass(sun, main);
  // 3. Each camera, into the scene's own smaller target when scaled down (then stretched over
  //    the window); nothing to see is black.
  float scale = s.fixedScale > 0.0f ? s.fixedScale : s.scale;
  int sw = std::max(1, int(std::lround(float(w) * scale))), sh = std::max(1, int(std::lround(float(h) * scale)));
  uint32_t target = (sw < w || sh < h) ? SceneTarget(sw, sh) : 0;
  if (!target && s.sceneFbo) ReleaseSceneTarget();  // back at full resolution: its memory goes
  if (!target) sw = w, sh = h;
  s.stats.renderScale = float(sw) / float(w);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (s.cameras.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* cam : s.cameras) DrawCamera(*cam, sun, shadows, target, sw, sh);
  if (target) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++s.stats.drawCalls;
  }
  glViewport(0, 0, w, h);
  // 4. The user interface on top.
  s.stats.uiBatches = s.ui.Draw(UIDrawList::Current(), w, h);
  s.stats.uiAtlasHeight = s.ui.atlasHeight();
  s.stats.drawCalls += s.stats.uiBatches;
  while (glGetError() != GL_NO_ERROR) ++s.stats.glErrors;
}

// ---- 5. Read-back -----------------------------------------------------------------------

bool Renderer::Capture(Texture2D& out) {
  State& s = S();
  if (!ContextAlive()) {
    Debug::LogError("Renderer::Capture: the renderer is not running. Did you call Renderer::Start with an open window?");
    return false;
  }
  // Draws afresh instead of reading the last frame, since the back buffer's content is undefined
  // after a swap.
  RenderFrame();
  int w = std::max(1, s.window->drawableWidth()), h = std::max(1, s.window->drawableHeight());
  // The pixel storage is reused when it already fits, so repeated captures at one size do not
  // resize it.
  if (out.width != w || out.height != h || out.pixels.size() != size_t(w) * size_t(h) * 4) out.Resize(w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  // GL rows run bottom to top; images top to bottom.
  size_t row = size_t(w) * 4;
  // Swaps rows in place from both ends: with h = 5, row 0 trades with 4 and 1 with 3, while the
  // middle row 2 stays.
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(out.pixels.begin() + long(size_t(y) * row), out.pixels.begin() + long(size_t(y + 1) * row),
                     out.pixels.begin() + long(size_t(h - 1 - y) * row));
  ++out.version;
  // RenderFrame has already emptied the error queue, so an error found here comes from the
  // read-back.
  return glGetError() == GL_NO_ERROR;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  State& s = S();
  if (!Capture(s.screenshot)) {
    Debug::LogError("Cannot take a screenshot for " + path);
    return false;
  }
  const Texture2D& img = s.screenshot;
  size_t n = size_t(img.width) * size_t(img.height);
  // The PNG is written without alpha, so each 4-byte pixel is packed into 3 bytes: pixel 2 moves
  // from offset 8 to offset 6.
  s.rgb.resize(n * 3);
  for (size_t i = 0; i < n; ++i) {
    s.rgb[i * 3 + 0] = img.pixels[i * 4 + 0];
    s.rgb[i * 3 + 1] = img.pixels[i * 4 + 1];
    s.rgb[i * 3 + 2] = img.pixels[i * 4 + 2];
  }
  // The last argument is the row length in bytes, 5760 for a width of 1920. The function returns 0
  // on failure.
  if (!stbi_write_png(path.c_str(), img.width, img.height, 3, s.rgb.data(), img.width * 3)) {
    Debug::LogError("Cannot write the screenshot " + path);
    return false;
  }
  return true;
}

}  // namespace engine
