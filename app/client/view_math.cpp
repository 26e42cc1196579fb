/*
 * Turns a lens and a camera pose into the two matrices that OpenGL drawing needs. Projection
 * repairs its lens through SaneLens first, so an unusable value still gives a usable matrix;
 * ViewFromTransform hands the transform's axes to ViewFromPose. Nothing is kept between calls.
 */
#include "app/client/view_math.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"

namespace app::client {

Lens SaneLens(const Lens& lens, std::string* problem) {
  Lens out = lens;
  std::string said;
  auto note = [&](std::string text) {
    if (!said.empty()) said += "; ";
    said += std::move(text);
  };
  // NaN passes both comparisons, so only the isfinite test catches it.
  if (!std::isfinite(out.fieldOfView) || out.fieldOfView < 1.f || out.fieldOfView > 179.f) {
    note(fmt::format("field of view {} degrees is outside 1..179, drawn at 60", lens.fieldOfView));
    out.fieldOfView = 60.f;
  }
  if (!std::isfinite(out.aspect) || out.aspect <= 0.f) {
    note(fmt::format("aspect {} is not positive, drawn at 16:9", lens.aspect));
    out.aspect = 16.f / 9.f;
  }
  if (!std::isfinite(out.nearClip) || out.nearClip <= 0.f) {
    note(fmt::format("near clip {} is not positive, drawn at 0.05", lens.nearClip));
    out.nearClip = 0.05f;
  }
  // Compared with the near plane already repaired: near -1 and far 0.01 become 0.05 and 50.
  if (!std::isfinite(out.farClip) || out.farClip <= out.nearClip) {
    note(fmt::format("far clip {} is not beyond the near clip {}, drawn at {}", lens.farClip, out.nearClip,
                     out.nearClip * 1000.f));
    out.farClip = out.nearClip * 1000.f;
  }
  if (problem) *problem = std::move(said);
  return out;
}

glm::mat4 Projection(const Lens& lens) {
  Lens sane = SaneLens(lens);
  return glm::perspective(glm::radians(sane.fieldOfView), sane.aspect, sane.nearClip, sane.farClip);
}

glm::mat4 ViewFromPose(glm::vec3 position, glm::vec3 right, glm::vec3 up, glm::vec3 forward) {
  // Rows are the camera's axes: eye x = right, eye y = up, eye z = -forward (OpenGL looks down -Z).
  glm::mat4 view(1.f);
  for (int column = 0; column < 3; ++column) {
    view[column][0] = right[column];
    view[column][1] = up[column];
    view[column][2] = -forward[column];
  }
  // The translation is the position measured along each axis: a camera at (0, 0, -10) facing +Z
  // puts the world's origin at eye z -10, in front of it.
  view[3][0] = -glm::dot(right, position);
  view[3][1] = -glm::dot(up, position);
  view[3][2] = glm::dot(forward, position);
  return view;
}

glm::mat4 ViewFromTransform(const engine::Transform& camera) {
  return ViewFromPose(camera.position(), camera.right(), camera.up(), camera.forward());
}

}  // namespace app::client
