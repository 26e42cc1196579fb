#pragma once
// The 3D renderer: each pass's items placed in one world-space vertex stream (scene_batch.h), the
// sun's depth passes into two shadow maps fitted to the arena (one kept for the still arena, one
// drawn each frame for what moves), the camera's depth pass, then the lit pass that shades each pixel
// once, each material with a program of its own (scene_shaders.h). Owns its OpenGL objects; needs a
// current OpenGL 3.3 core context from Init to destruction.
#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/client/scene_batch.h"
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

  // Compiles the shaders and makes the buffers. False (with the reason logged) when it fails.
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
  // The sun's passes draw the still items (when they change) and the moving ones, the camera's passes
  // only the items in view, the items drawn over the scene their own: each has buffers of its own, so
  // filling one never waits for a pass that is still drawing from another.
  enum PassSet { kStillSunSet, kMovingSunSet, kCameraSet, kOverSet, kPassSetCount };
  struct Stream {
    unsigned vao = 0, vertices = 0, indices = 0;
    std::size_t vertexCapacity = 0, indexCapacity = 0;
    SceneBatch batch;  // what the buffers hold
  };
  struct ShadowMap {
    unsigned framebuffer = 0, texture = 0;
    int size = 0;  // texels a side
  };
  // The lit pass of one material (scene_shaders.h) and where its uniforms are.
  struct LitProgram {
    unsigned id = 0;
    int uViewProjection = -1, uView = -1, uTowardsLight = -1, uLightColour = -1, uAmbient = -1, uSky = -1,
        uFog = -1, uFogRange = -1, uPointPosition = -1, uPointColour = -1, uCamera = -1,
        uSunViewProjection = -1, uStillSunDepth = -1, uMovingSunDepth = -1, uShadowStrength = -1,
        uShadowBias = -1;
  };
  void Release();
  bool InitLitPrograms();
  bool InitShadowMaps();
  bool InitShadowMap(ShadowMap& map, int size);
  void InitStream(Stream& stream);
  // Builds the set's stream from the items and uploads it; the passes then draw that set. Round
  // items far from `camera` take the coarse meshes; with `inView`, items that cannot show in its
  // view are left out.
  void Upload(PassSet set, const std::vector<DrawItem>& items, glm::vec3 camera,
              const glm::mat4* inView = nullptr);
  // Indices [first, first + count) of the set's stream.
  void DrawRange(PassSet set, SceneBatch::Range range);
  void DrawAll(PassSet set);
  // The sun's view of the arena: the still items' map drawn again only when they or the sun changed
  // since it was last drawn, the moving items' map every frame. Returns the view-projection of both.
  glm::mat4 DrawSunDepth(const std::vector<DrawItem>& items, glm::vec3 camera, glm::vec3 towardsLight);
  // Whether the still items among `items` are, in their order, those the still map was drawn from:
  // read in place, so an unchanged arena costs no copy.
  bool StillItemsAsShadowed(const std::vector<DrawItem>& items) const;
  void DrawShadowMap(const ShadowMap& map, PassSet set, const glm::mat4& sunViewProjection);
  // Fills the depth buffer alone, so the lit pass that follows shades only what is seen: a software
  // rasteriser pays for every shaded pixel, hidden or not.
  void DrawDepthFirst(PassSet set, const glm::mat4& viewProjection);
  // `depthFirst`: the depth pass has run, so only the pixels at its depth are shaded.
  void DrawLit(PassSet set, const glm::mat4& view, const glm::mat4& projection, const SceneLook& look,
               const glm::mat4& sunViewProjection, float shadowStrength, bool depthFirst);

  int drawCalls_ = 0;
  long long triangles_ = 0;
  bool ready_ = false;  // every lit program compiled
  std::array<LitProgram, kSurfaceCount> lit_{};
  unsigned depthProgram_ = 0;
  int uDepthViewProjection_ = -1;
  unsigned shadowProgram_ = 0;
  int uShadowSunViewProjection_ = -1;
  std::array<Stream, kPassSetCount> streams_{};
  bool shadows_ = false;  // both maps can be drawn to
  ShadowMap stillShadow_, movingShadow_;
  float shadowBias_ = 0.f;
  glm::mat4 sunViewProjection_{1.f};
  // What the still map holds: its items and the sun they were drawn under.
  std::vector<DrawItem> shadowedStill_;
  glm::vec3 shadowedTowards_{0.f};
  bool stillShadowDrawn_ = false;
  bool movingShadowEmpty_ = false;     // cleared and left empty by the last frame
  std::vector<DrawItem> movingItems_;  // this frame's, reused
};

}  // namespace app::client
