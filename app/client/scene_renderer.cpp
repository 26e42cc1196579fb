#include "app/client/scene_renderer.h"

#include <GL/glew.h>

#include <cstddef>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/client/primitive_meshes.h"
#include "engine/core/log.h"

namespace app::client {
namespace {

constexpr int kRoundSides = 20;

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColour;  // rgb, glow
uniform mat4 uViewProjection;
uniform mat4 uView;
out vec3 vNormal;
out vec3 vColour;
out float vGlow;
out vec3 vWorld;
out float vDistance;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  // Blocks are scaled unevenly, so normals take the inverse transpose.
  vNormal = transpose(inverse(mat3(aModel))) * aNormal;
  vColour = aColour.rgb;
  vGlow = aColour.a;
  vWorld = world.xyz;
  vDistance = length((uView * world).xyz);
  gl_Position = uViewProjection * world;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vColour;
in float vGlow;
in vec3 vWorld;
in float vDistance;
uniform vec3 uTowardsLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uSky;
uniform vec3 uFog;
uniform vec2 uFogRange;
uniform vec3 uPointPosition;
uniform vec3 uPointColour;
out vec4 fragColour;
float Hash(vec3 cell) { return fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uTowardsLight), 0.0);
  // Faces turned from the sun still get its light back from the arena's walls and floor.
  vec3 awayFromLight = normalize(vec3(-uTowardsLight.x, 0.0, -uTowardsLight.z) + vec3(0.0, 0.001, 0.0));
  float bounce = 0.35 * max(dot(n, awayFromLight), 0.0);
  // Ambient from the sky above and a darker bounce from the ground below.
  vec3 ambient = uAmbient * (0.85 + 0.25 * n.y) + uSky * 0.15 * (0.5 + 0.5 * n.y);
  // Metre-sized stones: a slight brightness change per cell keeps large faces from looking flat.
  vec3 cell = floor(vWorld - n * 0.01);
  float grain = 0.93 + 0.07 * Hash(cell);
  // A flash lights what faces it, falling off with the square of the distance within a few metres.
  vec3 toPoint = uPointPosition - vWorld;
  float pointDistance = length(toPoint);
  float pointFacing = max(dot(n, toPoint / max(pointDistance, 0.001)), 0.0);
  vec3 point = uPointColour * pointFacing / (1.0 + 0.6 * pointDistance * pointDistance);
  vec3 lit = mix(vColour * grain * (ambient + uLightColour * (diffuse + bounce) + point), vColour, vGlow);
  // Fog dims what shines too, only less.
  float fog = clamp((vDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0) * (1.0 - 0.5 * vGlow);
  // Arena colours are authored as they should look on screen, so they are written out as they are.
  fragColour = vec4(clamp(mix(lit, uFog, fog), 0.0, 1.0), 1.0);
}
)";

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

// Attribute pointers take buffer offsets as pointers.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  Release();
}

void SceneRenderer::Release() {
  for (Mesh& mesh : meshes_) {
    if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
    if (mesh.vertices) glDeleteBuffers(1, &mesh.vertices);
    if (mesh.instances) glDeleteBuffers(1, &mesh.instances);
    mesh = {};
  }
  if (program_) glDeleteProgram(program_);
  program_ = 0;
}

bool SceneRenderer::Init() {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, "vertex");
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, "fragment");
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    engine::Log::Errorf("scene renderer: the shader does not link ({}); the scene will not be drawn", log);
    Release();
    return false;
  }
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

  std::vector<MeshVertex> vertices;
  for (int p = 0; p < kPrimitiveCount; ++p) {
    BuildPrimitive(Primitive(p), kRoundSides, vertices);
    Mesh& mesh = meshes_[std::size_t(p)];
    mesh.vertexCount = int(vertices.size());
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &mesh.instances);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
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
  }
  glBindVertexArray(0);
  return true;
}

void SceneRenderer::Draw(const std::vector<DrawItem>& items, const glm::mat4& view,
                         const glm::mat4& projection, const SceneLook& look, glm::ivec2 drawable) {
  glViewport(0, 0, drawable.x, drawable.y);
  glClearColor(look.sky.r, look.sky.g, look.sky.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawItems(items, view, projection, look);
}

void SceneRenderer::DrawOver(const std::vector<DrawItem>& items, const glm::mat4& view,
                             const glm::mat4& projection, const SceneLook& look) {
  if (items.empty()) return;
  glClear(GL_DEPTH_BUFFER_BIT);
  DrawItems(items, view, projection, look);
}

void SceneRenderer::DrawItems(const std::vector<DrawItem>& items, const glm::mat4& view,
                              const glm::mat4& projection, const SceneLook& look) {
  if (!program_) return;
  for (auto& batch : batches_) batch.clear();
  for (const DrawItem& item : items)
    batches_[std::size_t(item.primitive)].push_back({item.model, glm::vec4(item.colour, item.glow)});

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // The engine's frame is left-handed, so the view flips winding; both faces are drawn.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glm::mat4 viewProjection = projection * view;
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(uView_, 1, GL_FALSE, glm::value_ptr(view));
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

  for (int p = 0; p < kPrimitiveCount; ++p) {
    const auto& batch = batches_[std::size_t(p)];
    Mesh& mesh = meshes_[std::size_t(p)];
    if (batch.empty()) continue;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    GLsizeiptr bytes = GLsizeiptr(batch.size() * sizeof(Instance));
    if (batch.size() > mesh.instanceCapacity) {
      glBufferData(GL_ARRAY_BUFFER, bytes, batch.data(), GL_STREAM_DRAW);
      mesh.instanceCapacity = batch.size();
    } else {
      glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch.data());
    }
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertexCount, GLsizei(batch.size()));
  }
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace app::client
