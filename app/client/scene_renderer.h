#pragma once
// The 3D renderer: one shader (per-vertex normals, a directional light, ambient from the sky and the
// ground, linear fog, a point light for flashes) and the unit primitives drawn instanced, one draw call per
// primitive. Owns its OpenGL objects; needs a current OpenGL 3.3 core context from Init to destruction.
#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/client/scene_items.h"

namespace app::client {

struct SceneLook {
  glm::vec3 sky{0.5f, 0.6f, 0.7f};  // RGB 0..1 as shown on screen; the clear colour
  glm::vec3 fog{0.5f, 0.5f, 0.5f};
  glm::vec3 ambient{0.3f, 0.3f, 0.3f};
  float fogStart = 20.f;  // metres from the camera
  float fogEnd = 90.f;
  glm::vec3 towardsLight{0.55f, 0.75f, 0.2f};  // world direction to the light (normalised when drawn)
  glm::vec3 lightColour{0.78f, 0.72f, 0.62f};  // a low afternoon sun
  // A short-lived point light (a muzzle flash): world position, colour × strength; black is off.
  glm::vec3 pointLightPosition{0.f};
  glm::vec3 pointLightColour{0.f};
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shader and uploads the primitives. False (with the reason logged) when it fails.
  bool Init();
  // Clears to the sky colour and draws the items into the current framebuffer of `drawable` pixels.
  void Draw(const std::vector<DrawItem>& items, const glm::mat4& view, const glm::mat4& projection,
            const SceneLook& look, glm::ivec2 drawable);
  // Draws the items over what is there with a depth range of their own (the first-person gun):
  // the depth buffer is cleared first, the colour kept.
  void DrawOver(const std::vector<DrawItem>& items, const glm::mat4& view, const glm::mat4& projection,
                const SceneLook& look);

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec4 colourAndGlow;
  };
  struct Mesh {
    unsigned vao = 0, vertices = 0, instances = 0;
    int vertexCount = 0;
    std::size_t instanceCapacity = 0;
  };
  void Release();
  void DrawItems(const std::vector<DrawItem>& items, const glm::mat4& view, const glm::mat4& projection,
                 const SceneLook& look);

  unsigned program_ = 0;
  int uViewProjection_ = -1, uView_ = -1, uTowardsLight_ = -1, uLightColour_ = -1, uAmbient_ = -1, uSky_ = -1,
      uFog_ = -1, uFogRange_ = -1, uPointPosition_ = -1, uPointColour_ = -1;
  std::array<Mesh, kPrimitiveCount> meshes_{};
  std::array<std::vector<Instance>, kPrimitiveCount> batches_;  // reused every frame
};

}  // namespace app::client
