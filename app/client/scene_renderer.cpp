#include "app/client/scene_renderer.h"

#include <GL/glew.h>

#include <cstddef>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/client/primitive_meshes.h"
#include "app/client/scene_shaders.h"
#include "app/client/sun_frame.h"
#include "engine/core/log.h"

namespace app::client {
namespace {

constexpr int kStillShadowMapSize = 2048;
// Enemies, crates and doors: a coarser map, as soft shadows read well on moving things.
// Both maps hold 16-bit depths: over an arena's 200 m that is 3 mm a step, well under the bias,
// and half the memory each lookup reads.
constexpr int kMovingShadowMapSize = 1024;
// How far a surface is pushed towards the sun before it is compared with the map, in metres.
constexpr float kShadowBiasMetres = 0.06f;

unsigned Compile(GLenum kind, const char* source, const char* name) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  engine::Log::Errorf("scene renderer: the {} shader does not compile ({}); the scene will not be drawn",
                      name, log);
  glDeleteShader(shader);
  return 0;
}

// Links a program from two sources; 0 (with the reason logged) when either fails.
unsigned Link(const char* vertex, const char* fragment, const char* name) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, "vertex");
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, "fragment");
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  engine::Log::Errorf("scene renderer: the {} program does not link ({}); the scene will not be drawn", name,
                      log);
  glDeleteProgram(program);
  return 0;
}

// Attribute pointers take buffer offsets as pointers.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

void SceneRenderer::InitStream(Stream& stream) {
  glGenVertexArrays(1, &stream.vao);
  glGenBuffers(1, &stream.vertices);
  glGenBuffers(1, &stream.indices);
  glBindVertexArray(stream.vao);
  glBindBuffer(GL_ARRAY_BUFFER, stream.vertices);
  // The element buffer belongs to the vertex array bound when it is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream.indices);
  struct Attribute {
    int size;
    std::size_t offset;
  };
  const Attribute attributes[] = {
      {3, offsetof(SceneVertex, position)},      {3, offsetof(SceneVertex, normal)},
      {4, offsetof(SceneVertex, colourAndGlow)}, {4, offsetof(SceneVertex, rim)},
      {3, offsetof(SceneVertex, grain)},         {1, offsetof(SceneVertex, aboveBase)},
  };
  for (GLuint location = 0; location < std::size(attributes); ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, attributes[location].size, GL_FLOAT, GL_FALSE, sizeof(SceneVertex),
                          Offset(attributes[location].offset));
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

SceneRenderer::~SceneRenderer() {
  Release();
}

void SceneRenderer::Release() {
  for (Stream& stream : streams_) {
    if (stream.vao) glDeleteVertexArrays(1, &stream.vao);
    if (stream.vertices) glDeleteBuffers(1, &stream.vertices);
    if (stream.indices) glDeleteBuffers(1, &stream.indices);
    stream.vao = stream.vertices = stream.indices = 0;
    stream.vertexCapacity = stream.indexCapacity = 0;
  }
  for (LitProgram& program : lit_) {
    if (program.id) glDeleteProgram(program.id);
    program = {};
  }
  ready_ = false;
  if (shadowProgram_) glDeleteProgram(shadowProgram_);
  if (depthProgram_) glDeleteProgram(depthProgram_);
  for (ShadowMap* map : {&stillShadow_, &movingShadow_}) {
    if (map->framebuffer) glDeleteFramebuffers(1, &map->framebuffer);
    if (map->texture) glDeleteTextures(1, &map->texture);
    *map = {};
  }
  shadowProgram_ = depthProgram_ = 0;
  shadows_ = stillShadowDrawn_ = movingShadowEmpty_ = false;
}

bool SceneRenderer::InitShadowMap(ShadowMap& map, int size) {
  map.size = size;
  glGenTextures(1, &map.texture);
  glBindTexture(GL_TEXTURE_2D, map.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &map.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

bool SceneRenderer::InitShadowMaps() {
  shadowProgram_ = Link(kShadowVertexShader, kShadowFragmentShader, "shadow");
  if (!shadowProgram_) return false;
  uShadowSunViewProjection_ = glGetUniformLocation(shadowProgram_, "uSunViewProjection");
  if (InitShadowMap(stillShadow_, kStillShadowMapSize) && InitShadowMap(movingShadow_, kMovingShadowMapSize))
    return true;
  engine::Log::Errorf("scene renderer: the shadow maps cannot be rendered to; drawn without shadows");
  return false;
}

bool SceneRenderer::InitLitPrograms() {
  for (int surface = 0; surface < kSurfaceCount; ++surface) {
    const std::string vertex = SceneVertexShader(Surface(surface));
    const std::string fragment = SceneFragmentShader(Surface(surface));
    LitProgram& p = lit_[std::size_t(surface)];
    p.id = Link(vertex.c_str(), fragment.c_str(), "scene");
    if (!p.id) return false;
    p.uViewProjection = glGetUniformLocation(p.id, "uViewProjection");
    p.uView = glGetUniformLocation(p.id, "uView");
    p.uTowardsLight = glGetUniformLocation(p.id, "uTowardsLight");
    p.uLightColour = glGetUniformLocation(p.id, "uLightColour");
    p.uAmbient = glGetUniformLocation(p.id, "uAmbient");
    p.uSky = glGetUniformLocation(p.id, "uSky");
    p.uFog = glGetUniformLocation(p.id, "uFog");
    p.uFogRange = glGetUniformLocation(p.id, "uFogRange");
    p.uPointPosition = glGetUniformLocation(p.id, "uPointPosition");
    p.uPointColour = glGetUniformLocation(p.id, "uPointColour");
    p.uCamera = glGetUniformLocation(p.id, "uCamera");
    p.uSunViewProjection = glGetUniformLocation(p.id, "uSunViewProjection");
    p.uStillSunDepth = glGetUniformLocation(p.id, "uStillSunDepth");
    p.uMovingSunDepth = glGetUniformLocation(p.id, "uMovingSunDepth");
    p.uShadowStrength = glGetUniformLocation(p.id, "uShadowStrength");
    p.uShadowBias = glGetUniformLocation(p.id, "uShadowBias");
  }
  return true;
}

bool SceneRenderer::Init() {
  ready_ = InitLitPrograms();
  if (!ready_) return false;
  // Without the depth pass every drawn pixel is shaded, which only costs time.
  depthProgram_ = Link(kDepthVertexShader, kShadowFragmentShader, "depth");
  uDepthViewProjection_ = depthProgram_ ? glGetUniformLocation(depthProgram_, "uViewProjection") : -1;
  // Without shadow maps the scene is still drawn, only every surface counts as in the sun.
  shadows_ = InitShadowMaps();

  for (Stream& stream : streams_) InitStream(stream);
  return true;
}

void SceneRenderer::Draw(const std::vector<DrawItem>& items, const glm::mat4& view,
                         const glm::mat4& projection, const SceneLook& look, glm::ivec2 drawable) {
  drawCalls_ = 0;
  triangles_ = 0;
  glm::mat4 sunViewProjection(1.f);
  float shadowStrength = 0.f;
  const glm::vec3 camera(glm::inverse(view)[3]);
  const glm::mat4 viewProjection = projection * view;
  if (ready_) {
    // What lies behind the camera still casts shadows into its view, so the sun sees every item.
    if (shadows_ && !items.empty()) {
      sunViewProjection = DrawSunDepth(items, camera, look.towardsLight);
      shadowStrength = 1.f;
    }
    Upload(kCameraSet, items, camera, &viewProjection);
  }
  // Even without a program the frame shows the sky rather than what was left in it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glClearColor(look.sky.r, look.sky.g, look.sky.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ready_) return;
  const bool depthFirst = depthProgram_ != 0;
  if (depthFirst) DrawDepthFirst(kCameraSet, viewProjection);
  DrawLit(kCameraSet, view, projection, look, sunViewProjection, shadowStrength, depthFirst);
}

void SceneRenderer::DrawOver(const std::vector<DrawItem>& items, const glm::mat4& view,
                             const glm::mat4& projection, const SceneLook& look) {
  if (items.empty() || !ready_) return;
  glClear(GL_DEPTH_BUFFER_BIT);
  Upload(kOverSet, items, glm::vec3(glm::inverse(view)[3]));
  // Items drawn over the scene have a frame of their own, which the sun's map does not cover.
  DrawLit(kOverSet, view, projection, look, glm::mat4(1.f), 0.f, false);
}

void SceneRenderer::Upload(PassSet set, const std::vector<DrawItem>& items, glm::vec3 camera,
                           const glm::mat4* inView) {
  Stream& stream = streams_[std::size_t(set)];
  stream.batch.Build(items, camera, inView);
  const auto& vertices = stream.batch.vertices();
  const auto& indices = stream.batch.indices();
  if (indices.empty()) return;
  // The element buffer is bound through the stream's vertex array, which owns the binding.
  glBindVertexArray(stream.vao);
  glBindBuffer(GL_ARRAY_BUFFER, stream.vertices);
  const auto vertexBytes = GLsizeiptr(vertices.size() * sizeof(SceneVertex));
  const auto indexBytes = GLsizeiptr(indices.size() * sizeof(unsigned));
  if (vertices.size() > stream.vertexCapacity) {
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertices.data(), GL_STREAM_DRAW);
    stream.vertexCapacity = vertices.size();
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, vertices.data());
  }
  if (indices.size() > stream.indexCapacity) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices.data(), GL_STREAM_DRAW);
    stream.indexCapacity = indices.size();
  } else {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, indices.data());
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SceneRenderer::DrawRange(PassSet set, SceneBatch::Range range) {
  if (range.count == 0) return;
  glBindVertexArray(streams_[std::size_t(set)].vao);
  glDrawElements(GL_TRIANGLES, GLsizei(range.count), GL_UNSIGNED_INT, Offset(range.first * sizeof(unsigned)));
  glBindVertexArray(0);
  ++drawCalls_;
  triangles_ += static_cast<long long>(range.count / 3);
}

void SceneRenderer::DrawAll(PassSet set) {
  DrawRange(set, {0, streams_[std::size_t(set)].batch.indices().size()});
}

bool SceneRenderer::StillItemsAsShadowed(const std::vector<DrawItem>& items) const {
  std::size_t matched = 0;
  for (const DrawItem& item : items) {
    if (!item.still) continue;
    if (matched == shadowedStill_.size() || !(item == shadowedStill_[matched])) return false;
    ++matched;
  }
  return matched == shadowedStill_.size();
}

glm::mat4 SceneRenderer::DrawSunDepth(const std::vector<DrawItem>& items, glm::vec3 camera,
                                      glm::vec3 towardsLight) {
  movingItems_.clear();
  for (const DrawItem& item : items)
    if (!item.still) movingItems_.push_back(item);
  if (!stillShadowDrawn_ || towardsLight != shadowedTowards_ || !StillItemsAsShadowed(items)) {
    shadowedStill_.clear();
    for (const DrawItem& item : items)
      if (item.still) shadowedStill_.push_back(item);
    // The arena holds whatever moves in it, so its bounds frame both maps; a scene with nothing still
    // is framed by all it has.
    float depthSpan = 1.f;
    sunViewProjection_ =
        SunViewProjection(BoundsOf(shadowedStill_.empty() ? items : shadowedStill_), towardsLight, depthSpan);
    shadowBias_ = kShadowBiasMetres / depthSpan;
    Upload(kStillSunSet, shadowedStill_, camera);
    DrawShadowMap(stillShadow_, kStillSunSet, sunViewProjection_);
    shadowedTowards_ = towardsLight;
    stillShadowDrawn_ = true;
  }
  // An empty map stays empty: it is cleared once, not every frame.
  if (!movingItems_.empty() || !movingShadowEmpty_) {
    Upload(kMovingSunSet, movingItems_, camera);
    DrawShadowMap(movingShadow_, kMovingSunSet, sunViewProjection_);
    movingShadowEmpty_ = movingItems_.empty();
  }
  return sunViewProjection_;
}

void SceneRenderer::DrawShadowMap(const ShadowMap& map, PassSet set, const glm::mat4& sunViewProjection) {
  glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
  glViewport(0, 0, map.size, map.size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // Pushed back a little more on slopes, so lit faces do not shadow themselves in stripes.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.f);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(uShadowSunViewProjection_, 1, GL_FALSE, glm::value_ptr(sunViewProjection));
  DrawAll(set);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::DrawDepthFirst(PassSet set, const glm::mat4& viewProjection) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(uDepthViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  DrawAll(set);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void SceneRenderer::DrawLit(PassSet set, const glm::mat4& view, const glm::mat4& projection,
                            const SceneLook& look, const glm::mat4& sunViewProjection, float shadowStrength,
                            bool depthFirst) {
  glEnable(GL_DEPTH_TEST);
  // After the depth pass the nearest surface's depth is in the buffer: it alone passes, and the
  // buffer is left as it is.
  glDepthFunc(depthFirst ? GL_LEQUAL : GL_LESS);
  glDepthMask(depthFirst ? GL_FALSE : GL_TRUE);
  // The engine's frame is left-handed, so the view flips winding; both faces are drawn.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  const glm::mat4 viewProjection = projection * view;
  const glm::vec3 camera(glm::inverse(view)[3]);
  const glm::vec3 towards =
      glm::length(look.towardsLight) > 0.f ? glm::normalize(look.towardsLight) : glm::vec3(0, 1, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, stillShadow_.texture);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, movingShadow_.texture);
  const SceneBatch& batch = streams_[std::size_t(set)].batch;
  for (int surface = 0; surface < kSurfaceCount; ++surface) {
    const SceneBatch::Range range = batch.range(Surface(surface));
    if (range.count == 0) continue;
    const LitProgram& p = lit_[std::size_t(surface)];
    glUseProgram(p.id);
    glUniformMatrix4fv(p.uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(p.uView, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(p.uSunViewProjection, 1, GL_FALSE, glm::value_ptr(sunViewProjection));
    glUniform3fv(p.uCamera, 1, glm::value_ptr(camera));
    glUniform3fv(p.uTowardsLight, 1, glm::value_ptr(towards));
    glUniform3fv(p.uLightColour, 1, glm::value_ptr(look.lightColour));
    glUniform3fv(p.uAmbient, 1, glm::value_ptr(look.ambient));
    glUniform3fv(p.uSky, 1, glm::value_ptr(look.sky));
    glUniform3fv(p.uFog, 1, glm::value_ptr(look.fog));
    glUniform2f(p.uFogRange, look.fogStart, look.fogEnd);
    glUniform3fv(p.uPointPosition, 1, glm::value_ptr(look.pointLightPosition));
    glUniform3fv(p.uPointColour, 1, glm::value_ptr(look.pointLightColour));
    glUniform1f(p.uShadowStrength, shadowStrength);
    glUniform1f(p.uShadowBias, shadowBias_);
    glUniform1i(p.uStillSunDepth, 0);
    glUniform1i(p.uMovingSunDepth, 1);
    DrawRange(set, range);
    // A software rasteriser starts shading what is flushed while the next material is set up; a
    // GPU driver only sends its queue on.
    glFlush();
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);  // clears (the gun's among them) write depth again
  glDepthFunc(GL_LESS);
}

}  // namespace app::client
