/*
 * Works out where an element's rectangle lands on the screen and answers point queries from the
 * cached result. LayOut combines anchors, pivot, rotation and scale into a map to the screen, and
 * SetLayout stores it with its inverse and screen bounds. A parent must be laid out before its
 * children, whose LayOut takes its map and rectangle.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine::ui {

namespace {
// Below this determinant the element is flattened (a scale of 0 or turned edge-on).
constexpr float kSingular = 1e-12f;

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
  glm::vec3 r = m * glm::vec3(p, 1.f);
  return {r.x, r.y};
}
}  // namespace

void RectTransform::Stretch() {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  anchoredPosition3D = glm::vec3(0.f);
  sizeDelta = {0.f, 0.f};
}

// A stamp of 0 would read as not laid out.
void RectTransform::SetLayout(const glm::mat3& toScreen, const Rect& rect, std::uint64_t stamp) {
  toScreen_ = toScreen;
  rect_ = rect;
  layoutStamp_ = stamp;
  // A 2D affine map: invert its 2x2 part by hand and carry the translation through.
  const float a = toScreen_[0][0], b = toScreen_[0][1], c = toScreen_[1][0], d = toScreen_[1][1];
  const float det = a * d - b * c;
  invertible_ = std::abs(det) > kSingular;
  toLocal_ = glm::mat3(1.f);
  if (invertible_) {
    // With scale 2 and translation (100, 50) the inverse is scale 0.5 and translation (-50, -25),
    // so screen (120, 70) gives local (10, 10).
    const float inv = 1.f / det;
    toLocal_[0] = glm::vec3(d * inv, -b * inv, 0.f);
    toLocal_[1] = glm::vec3(-c * inv, a * inv, 0.f);
    const glm::vec2 t(toScreen_[2]);
    toLocal_[2] = glm::vec3(-(toLocal_[0][0] * t.x + toLocal_[1][0] * t.y),
                            -(toLocal_[0][1] * t.x + toLocal_[1][1] * t.y), 1.f);
  }
  // Rotation can make any corner the extreme one, so the bounds take in all four.
  glm::vec2 corners[4] = {rect_.min, {rect_.max().x, rect_.min.y}, rect_.max(), {rect_.min.x, rect_.max().y}};
  glm::vec2 lo = Apply(toScreen_, corners[0]);
  glm::vec2 hi = lo;
  for (glm::vec2 corner : corners) {
    glm::vec2 s = Apply(toScreen_, corner);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  screenRect_ = Rect{lo, hi - lo};
}

// Stretched anchors with sizeDelta (-20, -20) in an 800x600 parent at (0, 0), pivot 0.5: the size
// is 780x580, the pivot lands at (400, 300) and the local rectangle starts at (-390, -290).
void RectTransform::LayOut(const glm::mat3& parentToScreen, const Rect& parentRect, std::uint64_t stamp) {
  glm::vec2 refMin = parentRect.min + anchorMin * parentRect.size;
  glm::vec2 refMax = parentRect.min + anchorMax * parentRect.size;
  glm::vec2 size = (refMax - refMin) + sizeDelta;
  glm::vec2 pivotInParent = refMin + (refMax - refMin) * pivot + anchoredPosition();

  // The Transform's local rotation and scale, seen from the front (an orthographic projection of
  // the rotated axes onto the screen plane).
  const Transform& tr = object().transform();
  glm::mat3 rotation = glm::mat3_cast(tr.localRotation());
  glm::vec3 scale = tr.localScale();
  glm::mat3 toParent(1.f);
  // Dropping z foreshortens: a turn of 60 degrees about y halves the width.
  toParent[0] = glm::vec3(glm::vec2(rotation[0]) * scale.x, 0.f);
  toParent[1] = glm::vec3(glm::vec2(rotation[1]) * scale.y, 0.f);
  toParent[2] = glm::vec3(pivotInParent, 1.f);

  SetLayout(parentToScreen * toParent, Rect{-size * pivot, size}, stamp);
}

Graphic* RectTransform::graphic() const {
  const Object& o = object();
  const int count = o.componentCount();
  const std::uint64_t lastSerial = count > 0 ? o.componentAt(count - 1).handleSerial() : 0;
  // Removing one component and adding another keeps the count but changes the last serial. A null
  // result is cached too.
  if (count != graphicKeyCount_ || lastSerial != graphicKeySerial_) {
    graphic_ = Ref<Graphic>(o.GetComponent<Graphic>());
    graphicKeyCount_ = count;
    graphicKeySerial_ = lastSerial;
  }
  return graphic_.get();
}

glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
  return Apply(toScreen_, local);
}

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const {
  if (!laidOut() || !invertible_) return false;
  local = Apply(toLocal_, screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  glm::vec2 local;
  return ScreenToLocal(screen, local) && rect_.Contains(local);
}

}  // namespace engine::ui
