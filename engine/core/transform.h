#pragma once
// The transform of a scene object: local position, rotation and scale, a parent and ordered children.
// World values are derived. Axes: +Y up, +Z forward, +X right. Euler angles are degrees, applied
// Z, then X, then Y. Units: world units (metres).
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Object;

// Told when a transform's world pose may have changed: one of its own values, an ancestor's, or its
// place in the tree (a watcher on a child hears its parent's moves). Also told when the object's
// layer changes. The watcher removes itself before it goes (the transform never owns it) and does
// not change the tree or the watchers from the call.
class TransformWatcher {
 public:
  virtual void OnTransformChanged() = 0;

 protected:
  TransformWatcher() = default;
  TransformWatcher(const TransformWatcher&) {}  // a copy watches nothing yet
  TransformWatcher& operator=(const TransformWatcher&) { return *this; }
  virtual ~TransformWatcher() = default;

 private:
  friend class Transform;
  // The transform's watchers form a list through the watchers themselves, so watching allocates
  // nothing.
  TransformWatcher* nextWatcher_ = nullptr;
  bool watching_ = false;
};

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return owner_; }

  // Local values (relative to the parent).
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Changed();
  }
  void SetLocalRotation(const glm::quat& r) {
    localRotation_ = glm::normalize(r);
    Changed();
  }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Changed();
  }
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World values.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& r);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  glm::mat4 localToWorldMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

  // Turns +Z towards the target, with `up` as the up hint.
  void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));
  void Translate(const glm::vec3& worldOffset) { SetPosition(position() + worldOffset); }
  void Rotate(const glm::vec3& eulerDegrees);  // in local space, like an extra local rotation

  // Hierarchy. Re-parenting keeps the world position and rotation unless told otherwise.
  // Moving a transform under its own descendant is refused with an error.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Makes room for that many children up front, so a point that children come and go under (a
  // spawn point, a holder) takes them without growing its list mid-frame.
  void ReserveChildren(int count) { children_.reserve(std::size_t(count < 0 ? 0 : count)); }
  Transform& root();
  // A direct child by name, or nullptr; a path "a/b/c" walks down by names.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform& ancestor) const;

  // Watchers hear every change of this transform's world pose until they are removed. A watcher
  // watches one transform at a time (a second add is refused); removing one not there does nothing.
  void AddWatcher(TransformWatcher& watcher);
  void RemoveWatcher(TransformWatcher& watcher);
  // Tells this transform's own watchers (not its children's): the object's layer changed.
  void NotifyOwnWatchers();

 private:
  friend class World;
  // Moves only cost a walk where something below is watched: the walk skips unwatched branches.
  void Changed() {
    if (watchedBelow_ > 0) NotifyChanged();
  }
  void NotifyChanged();
  // Links this transform under `parent` (or none), keeping the watched counts of both branches.
  void Link(Transform* parent);
  void Unlink();
  void AddWatchedBelow(int delta);
  Object& owner_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  Transform* parent_ = nullptr;       // engine-maintained; cleared before the parent goes
  std::vector<Transform*> children_;  // engine-maintained, in order
  TransformWatcher* firstWatcher_ = nullptr;
  int watchedBelow_ = 0;  // watchers on this transform and every descendant
};

// Euler angles (degrees, Z then X then Y) to a rotation and back.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace engine
