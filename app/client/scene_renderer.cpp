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

constexpr int kRoundSides = 20;
// Far away a round item spans a few dozen pixels, where eight sides look as round as twenty.
constexpr int kCoarseRoundSides = 8;
constexpr int kShadowMapSize = 2048;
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

void SceneRenderer::BindAttributes(unsigned vao, unsigned vertices, unsigned instances) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vertices);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(2 + column);
    glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          Offset(offsetof(Instance, model) + column * sizeof(glm::vec4)));
    glVertexAttribDivisor(2 + column, 1);
  }
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        Offset(offsetof(Instance, colourAndGlow)));
  glVertexAttribDivisor(6, 1);
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(offsetof(Instance, surface)));
  glVertexAttribDivisor(7, 1);
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(offsetof(Instance, rim)));
  glVertexAttribDivisor(8, 1);
}

SceneRenderer::~SceneRenderer() {
  Release();
}

void SceneRenderer::Release() {
  for (Mesh& mesh : meshes_) {
    for (int set = 0; set < kPassSetCount; ++set) {
      if (mesh.vao[std::size_t(set)]) glDeleteVertexArrays(1, &mesh.vao[std::size_t(set)]);
      if (mesh.instances[std::size_t(set)]) glDeleteBuffers(1, &mesh.instances[std::size_t(set)]);
    }
    if (mesh.vertices) glDeleteBuffers(1, &mesh.vertices);
    if (mesh.indices) glDeleteBuffers(1, &mesh.indices);
    mesh = {};
  }
  if (program_) glDeleteProgram(program_);
  if (shadowProgram_) glDeleteProgram(shadowProgram_);
  if (depthProgram_) glDeleteProgram(depthProgram_);
  if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  program_ = shadowProgram_ = depthProgram_ = shadowFramebuffer_ = shadowTexture_ = 0;
}

bool SceneRenderer::InitShadowMap() {
  shadowProgram_ = Link(kShadowVertexShader, kShadowFragmentShader, "shadow");
  if (!shadowProgram_) return false;
  uShadowSunViewProjection_ = glGetUniformLocation(shadowProgram_, "uSunViewProjection");
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete)
    engine::Log::Errorf("scene renderer: the shadow map cannot be rendered to; drawn without shadows");
  return complete;
}

bool SceneRenderer::Init() {
  program_ = Link(kSceneVertexShader, kSceneFragmentShader, "scene");
  if (!program_) return false;
  uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
  uView_ = glGetUniformLocation(program_, "uView");
  uTowardsLight_ = glGetUniformLocation(program_, "uTowardsLight");
  uLightColour_ = glGetUniformLocation(program_, "uLightColour");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uSky_ = glGetUniformLocation(program_, "uSky");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uFogRange_ = glGetUniformLocation(program_, "uFogRange");
  uPointPosition_ = glGetUniformLocation(program_, "uPointPosition");
  uPointColour_ = glGetUniformLocation(program_, "uPointColour");
  uCamera_ = glGetUniformLocation(program_, "uCamera");
  uSunViewProjection_ = glGetUniformLocation(program_, "uSunViewProjection");
  uSunDepth_ = glGetUniformLocation(program_, "uSunDepth");
  uShadowStrength_ = glGetUniformLocation(program_, "uShadowStrength");
  uShadowBias_ = glGetUniformLocation(program_, "uShadowBias");
  // Without the depth pass every drawn pixel is shaded, which only costs time.
  depthProgram_ = Link(kDepthVertexShader, kShadowFragmentShader, "depth");
  uDepthViewProjection_ = depthProgram_ ? glGetUniformLocation(depthProgram_, "uViewProjection") : -1;
  // Without a shadow map the scene is still drawn, only every surface counts as in the sun.
  if (!InitShadowMap()) {
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    shadowFramebuffer_ = 0;
  }

  std::vector<MeshVertex> vertices;
  for (int m = 0; m < kMeshCount; ++m) {
    BuildPrimitive(Primitive(m % kPrimitiveCount), m < kPrimitiveCount ? kRoundSides : kCoarseRoundSides,
                   vertices);
    // Indexed, so a corner shared by several triangles goes through the vertex shader once.
    const IndexedMesh indexed = Indexed(vertices);
    Mesh& mesh = meshes_[std::size_t(m)];
    mesh.vertexCount = int(indexed.indices.size());
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(indexed.vertices.size() * sizeof(MeshVertex)),
                 indexed.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.indices);
    for (int set = 0; set < kPassSetCount; ++set) {
      glGenVertexArrays(1, &mesh.vao[std::size_t(set)]);
      glGenBuffers(1, &mesh.instances[std::size_t(set)]);
      BindAttributes(mesh.vao[std::size_t(set)], mesh.vertices, mesh.instances[std::size_t(set)]);
      // The element buffer belongs to the vertex array bound when it is bound.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
      if (set == 0)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexed.indices.size() * sizeof(unsigned)),
                     indexed.indices.data(), GL_STATIC_DRAW);
    }
  }
  glBindVertexArray(0);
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
  if (program_) {
    // What lies behind the camera still casts shadows into its view, so the sun sees every item.
    if (shadowFramebuffer_ && !items.empty()) {
      UploadBatches(kSunSet, items, camera);
      sunViewProjection = DrawSunDepth(kSunSet, items, look.towardsLight);
      shadowStrength = 1.f;
    }
    UploadBatches(kCameraSet, items, camera, &viewProjection);
  }
  // Even without a program the frame shows the sky rather than what was left in it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glClearColor(look.sky.r, look.sky.g, look.sky.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!program_) return;
  const bool depthFirst = depthProgram_ != 0;
  if (depthFirst) DrawDepthFirst(kCameraSet, viewProjection);
  DrawLit(kCameraSet, view, projection, look, sunViewProjection, shadowStrength, depthFirst);
}

void SceneRenderer::DrawOver(const std::vector<DrawItem>& items, const glm::mat4& view,
                             const glm::mat4& projection, const SceneLook& look) {
  if (items.empty() || !program_) return;
  glClear(GL_DEPTH_BUFFER_BIT);
  UploadBatches(kOverSet, items, glm::vec3(glm::inverse(view)[3]));
  // Items drawn over the scene have a frame of their own, which the sun's map does not cover.
  DrawLit(kOverSet, view, projection, look, glm::mat4(1.f), 0.f, false);
}

void SceneRenderer::UploadBatches(PassSet set, const std::vector<DrawItem>& items, glm::vec3 camera,
                                  const glm::mat4* inView) {
  for (auto& batch : batches_) batch.clear();
  for (const DrawItem& item : items) {
    if (inView && !MayBeSeen(item.model, *inView)) continue;
    const int mesh =
        int(item.primitive) + (DrawnCoarse(item.primitive, item.model, camera) ? kPrimitiveCount : 0);
    batches_[std::size_t(mesh)].push_back(
        {item.model, glm::vec4(item.colour, item.glow), float(int(item.surface)), item.rim});
  }
  const auto s = std::size_t(set);
  for (int p = 0; p < kMeshCount; ++p) {
    const auto& batch = batches_[std::size_t(p)];
    Mesh& mesh = meshes_[std::size_t(p)];
    mesh.instanceCount[s] = batch.size();
    if (batch.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances[s]);
    const auto bytes = GLsizeiptr(batch.size() * sizeof(Instance));
    if (batch.size() > mesh.instanceCapacity[s]) {
      glBufferData(GL_ARRAY_BUFFER, bytes, batch.data(), GL_STREAM_DRAW);
      mesh.instanceCapacity[s] = batch.size();
    } else {
      glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch.data());
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SceneRenderer::DrawBatches(PassSet set) {
  const auto s = std::size_t(set);
  for (const Mesh& mesh : meshes_) {
    if (mesh.instanceCount[s] == 0) continue;
    glBindVertexArray(mesh.vao[s]);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.vertexCount, GL_UNSIGNED_INT, nullptr,
                            GLsizei(mesh.instanceCount[s]));
    ++drawCalls_;
    triangles_ +=
        static_cast<long long>(mesh.vertexCount / 3) * static_cast<long long>(mesh.instanceCount[s]);
  }
  glBindVertexArray(0);
}

glm::mat4 SceneRenderer::DrawSunDepth(PassSet set, const std::vector<DrawItem>& items,
                                      glm::vec3 towardsLight) {
  float depthSpan = 1.f;
  const glm::mat4 sunViewProjection = SunViewProjection(BoundsOf(items), towardsLight, depthSpan);
  shadowBias_ = kShadowBiasMetres / depthSpan;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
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
  DrawBatches(set);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return sunViewProjection;
}

void SceneRenderer::DrawDepthFirst(PassSet set, const glm::mat4& viewProjection) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(uDepthViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  DrawBatches(set);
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
  glUseProgram(program_);
  glm::mat4 viewProjection = projection * view;
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(uView_, 1, GL_FALSE, glm::value_ptr(view));
  glUniformMatrix4fv(uSunViewProjection_, 1, GL_FALSE, glm::value_ptr(sunViewProjection));
  const glm::vec3 camera(glm::inverse(view)[3]);
  glUniform3fv(uCamera_, 1, glm::value_ptr(camera));
  glm::vec3 towards =
      glm::length(look.towardsLight) > 0.f ? glm::normalize(look.towardsLight) : glm::vec3(0, 1, 0);
  glUniform3fv(uTowardsLight_, 1, glm::value_ptr(towards));
  glUniform3fv(uLightColour_, 1, glm::value_ptr(look.lightColour));
  glUniform3fv(uAmbient_, 1, glm::value_ptr(look.ambient));
  glUniform3fv(uSky_, 1, glm::value_ptr(look.sky));
  glUniform3fv(uFog_, 1, glm::value_ptr(look.fog));
  glUniform2f(uFogRange_, look.fogStart, look.fogEnd);
  glUniform3fv(uPointPosition_, 1, glm::value_ptr(look.pointLightPosition));
  glUniform3fv(uPointColour_, 1, glm::value_ptr(look.pointLightColour));
  glUniform1f(uShadowStrength_, shadowStrength);
  glUniform1f(uShadowBias_, shadowBias_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(uSunDepth_, 0);
  DrawBatches(set);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);  // clears (the gun's among them) write depth again
  glDepthFunc(GL_LESS);
}

}  // namespace app::client
