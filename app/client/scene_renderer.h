#pragma once
// The 3D renderer: the unit primitives drawn instanced (one draw call per primitive and pass), a sun
// depth pass into a shadow map fitted to the scene, the camera's depth pass, then the lit pass that
// shades each pixel once (scene_shaders.h). Owns its OpenGL objects; needs a current OpenGL 3.3 core
// context from Init to destruction.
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
  // Draw calls since the last Draw began (its passes and any DrawOver after it).
  int drawCalls() const { return drawCalls_; }
  // Triangles those draw calls submitted.
  long long triangles() const { return triangles_; }

 private:
  int drawCalls_ = 0;
  long long triangles_ = 0;
  struct Instance {
    glm::mat4 model;
    glm::vec4 colourAndGlow;
    float surface;
    glm::vec4 rim;
  };
  // The sun's pass draws every item, the camera's passes only those in view, the items drawn over the
  // scene their own: each has instance buffers of its own, so filling one never waits for a pass that
  // is still drawing from another.
  enum PassSet { kSunSet, kCameraSet, kOverSet, kPassSetCount };
  struct Mesh {
    unsigned vertices = 0, indices = 0;
    int vertexCount = 0;  // indices drawn: three a triangle
    std::array<unsigned, kPassSetCount> vao{}, instances{};
    std::array<std::size_t, kPassSetCount> instanceCount{}, instanceCapacity{};
  };
  void Release();
  // Points `vao` at the shared vertices and at one pass set's instances.
  static void BindAttributes(unsigned vao, unsigned vertices, unsigned instances);
  bool InitShadowMap();
  // Sorts the items into the per-primitive batches of `set` and uploads them; the passes then draw
  // that set. Round items far from `camera` take the coarse meshes; with `inView`, items that cannot
  // show in its view are left out.
  void UploadBatches(PassSet set, const std::vector<DrawItem>& items, glm::vec3 camera,
                     const glm::mat4* inView = nullptr);
  void DrawBatches(PassSet set);
  // The sun's view of the scene's bounds, rendered into the shadow map; returns its view-projection.
  glm::mat4 DrawSunDepth(PassSet set, const std::vector<DrawItem>& items, glm::vec3 towardsLight);
  // Fills the depth buffer alone, so the lit pass that follows shades only what is seen: a software
  // rasteriser pays for every shaded pixel, hidden or not.
  void DrawDepthFirst(PassSet set, const glm::mat4& viewProjection);
  // `depthFirst`: the depth pass has run, so only the pixels at its depth are shaded.
  void DrawLit(PassSet set, const glm::mat4& view, const glm::mat4& projection, const SceneLook& look,
               const glm::mat4& sunViewProjection, float shadowStrength, bool depthFirst);

  unsigned program_ = 0;
  int uViewProjection_ = -1, uView_ = -1, uTowardsLight_ = -1, uLightColour_ = -1, uAmbient_ = -1, uSky_ = -1,
      uFog_ = -1, uFogRange_ = -1, uPointPosition_ = -1, uPointColour_ = -1, uCamera_ = -1,
      uSunViewProjection_ = -1, uSunDepth_ = -1, uShadowStrength_ = -1, uShadowBias_ = -1;
  unsigned depthProgram_ = 0;
  int uDepthViewProjection_ = -1;
  unsigned shadowProgram_ = 0, shadowFramebuffer_ = 0, shadowTexture_ = 0;
  int uShadowSunViewProjection_ = -1;
  float shadowBias_ = 0.f;
  // Every primitive twice: as fine as seen close up, then the coarse one for far items.
  static constexpr int kMeshCount = 2 * kPrimitiveCount;
  std::array<Mesh, kMeshCount> meshes_{};
  std::array<std::vector<Instance>, kMeshCount> batches_;  // reused every frame
};

}  // namespace app::client
