/*
 * Keeps a tree of local positions, rotations and scales, and works out world values by walking up
 * the parents on demand. World-space setters convert into the parent's space first, so their
 * result depends on the parent at the time of the call. Watchers hang in a linked list on each
 * transform, and watchedBelow_ counts those in the whole subtree so that notification can skip
 * unwatched branches. Link and Unlink keep child lists and counts in step, while SetParent rejects
 * cycles and leaves the move to the world.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

glm::quat EulerToQuat(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Turns a vector about Z first, then X, then Y; QuatToEuler depends on this order.
  return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& qIn) {
  // Inverse of EulerToQuat: R = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]; element (row 1, col 2) = -sin(x).
  float sx = -m[2][1];
  // Rounding can push the value just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: put everything in y
    // With x at 90 degrees, y and z turn about the same axis and just y - z is defined: (90, 50,
    // 20) comes back as about (90, 30, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.f);
    if (deg < 0) deg += 360.f;
    // An angle a hair below a full turn reads as 0: -0.0001 wraps to about 359.9999, then to 0.
    if (deg >= 359.9995f) deg = 0;
    return deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
  return QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  localRotation_ = EulerToQuat(degrees);
  Changed();
}

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.f), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}

glm::quat Transform::rotation() const {
  // Combines rotations alone, so under an unevenly scaled parent it can differ from what
  // localToWorldMatrix does to directions.
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::eulerAngles() const {
  return QuatToEuler(rotation());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  // Scale, then rotate, then move, as in localToWorldMatrix. Unrotated at (1, 0, 0) with scale 2,
  // the point (3, 0, 0) becomes (7, 0, 0).
  glm::vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  // Undoes TransformPoint from the root down, so the parent's inverse comes first.
  glm::vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  glm::vec3 unrotated = glm::inverse(localRotation_) * (p - localPosition_);
  // A zero scale flattens its axis and has no inverse; that coordinate becomes 0 instead of
  // infinity or NaN.
  auto safeDiv = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

void Transform::SetPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Changed();
}

void Transform::SetRotation(const glm::quat& r) {
  glm::quat n = glm::normalize(r);
  // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing stops
  // rounding errors from building up.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n;
  Changed();
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(EulerToQuat(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  SetPosition(p);
  SetRotation(r);
}

glm::vec3 Transform::forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 dir = target - position();
  // Within a millionth of a unit there is no usable direction, so the rotation stays as it was.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  // A zero or parallel up hint has no sideways direction: fall back to world up, then to +Z.
  glm::vec3 hint = glm::dot(up, up) > 1e-12f ? glm::normalize(up) : glm::vec3(0, 1, 0);
  // Looking straight up with a +Y hint gives a dot product of 1, and the hint becomes +Z.
  if (std::abs(glm::dot(dir, hint)) > 0.9999f)
    hint = std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The left-handed form turns +Z towards dir, which matches forward().
  SetRotation(glm::quatLookAtLH(dir, hint));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
  // Multiplying on the right turns about the transform's own axes, not the parent's.
  localRotation_ = glm::normalize(localRotation_ * EulerToQuat(eulerDegrees));
  Changed();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[std::size_t(index)];
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  // Each pass takes one path part and the first direct child of that name, so "a/b" finds a, then
  // b beneath it. A missing part makes `at` null and ends the search.
  while (!path.empty() && at) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->object().name() == part) {
        next = c;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  // An empty path leaves `at` on this transform and gives nullptr.
  return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}

// A transform counts as a child of itself, which lets SetParent refuse self-parenting with the
// same test.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::AddWatcher(TransformWatcher& watcher) {
  if (watcher.watching_) {
    Log::Error("a transform watcher watches one transform at a time; not added");
    return;
  }
  watcher.watching_ = true;
  watcher.nextWatcher_ = firstWatcher_;
  firstWatcher_ = &watcher;
  AddWatchedBelow(1);
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
  // `at` is the address of the link that leads to the current watcher, so removing the first one
  // needs no special case. A watcher from another list is left alone.
  for (TransformWatcher** at = &firstWatcher_; *at; at = &(*at)->nextWatcher_) {
    if (*at != &watcher) continue;
    *at = watcher.nextWatcher_;
    watcher.nextWatcher_ = nullptr;
    watcher.watching_ = false;
    AddWatchedBelow(-1);
    return;
  }
}

void Transform::NotifyOwnWatchers() {
  // The next link is read after the callback, so a callback must not remove its own watcher.
  for (TransformWatcher* w = firstWatcher_; w; w = w->nextWatcher_) w->OnTransformChanged();
}

void Transform::NotifyChanged() {
  NotifyOwnWatchers();
  for (Transform* child : children_)
    if (child->watchedBelow_ > 0) child->NotifyChanged();
}

void Transform::AddWatchedBelow(int delta) {
  // Starts at this transform, so its count includes its own watchers.
  for (Transform* t = this; t; t = t->parent_) t->watchedBelow_ += delta;
}

void Transform::Unlink() {
  if (!parent_) return;
  // The leaving subtree takes its watchers out of the old ancestors' counts, which has to happen
  // while parent_ is still set.
  parent_->AddWatchedBelow(-watchedBelow_);
  // Searched from the back: the child that leaves is most often one of the newest (pools take back
  // what they handed out last), and a long list of parked copies is not walked whole.
  auto& siblings = parent_->children_;
  auto it = std::find(siblings.rbegin(), siblings.rend(), this);
  // base() of a reverse iterator lies one past its element, so it is advanced once to erase the
  // right child.
  if (it != siblings.rend()) siblings.erase(std::next(it).base());
  parent_ = nullptr;
}

void Transform::Link(Transform* parent) {
  // Leaves the old parent first so its list and counts stay correct; the new parent then gets this
  // child last. Local values are not touched.
  Unlink();
  parent_ = parent;
  if (!parent_) return;
  parent_->children_.push_back(this);
  parent_->AddWatchedBelow(watchedBelow_);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Errorf("'{}' cannot become a child of its own descendant '{}'; parent unchanged", owner_.name(),
                newParent->object().name());
    return;
  }
  owner_.world().Reparent(owner_, newParent ? &newParent->object() : nullptr, worldPositionStays);
}

}  // namespace engine
