#pragma once
// The client's camera and screen arithmetic, free of any window: the lens (field of view, aspect,
// clip planes) checked and turned into an OpenGL projection, the engine's left-handed camera pose
// (+X right, +Y up, +Z forward) turned into an OpenGL view matrix, and window points (top-left
// origin, +y down) turned into interface screen points (bottom-left origin, +y up) and back.
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace app::client {

struct Lens {
  float fieldOfView = 60.f;   // vertical, degrees
  float aspect = 16.f / 9.f;  // width / height
  float nearClip = 0.05f;     // world units
  float farClip = 500.f;      // world units
};

// The lens with every unusable value replaced (a field of view outside 1..179 degrees becomes 60, a
// non-positive aspect 16/9, a near plane that is not positive 0.05, a far plane not beyond the near
// plane 1000 times the near plane). `problem` (when given) says what was replaced, empty when nothing.
Lens SaneLens(const Lens& lens, std::string* problem = nullptr);

// OpenGL clip space (depth -1..1) from a lens; the lens is made sane first.
glm::mat4 Projection(const Lens& lens);

// World (engine frame) to OpenGL eye space (looking down -Z) for a camera with that pose. The axes
// must be the camera's unit right, up and forward in world space.
glm::mat4 ViewFromPose(glm::vec3 position, glm::vec3 right, glm::vec3 up, glm::vec3 forward);
glm::mat4 ViewFromTransform(const engine::Transform& camera);

// Window point in screen points (top-left origin) to an interface point (bottom-left origin) on a
// window `height` points high, and back: the same flip both ways.
inline glm::vec2 WindowToInterface(glm::vec2 window, float height) {
  return {window.x, height - window.y};
}
inline glm::vec2 InterfaceToWindow(glm::vec2 screen, float height) {
  return {screen.x, height - screen.y};
}

}  // namespace app::client
