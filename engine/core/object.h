#pragma once
// Scene objects: a name, a tag, a layer, an own active flag, a transform and ordered components.
// The World owns every object and every component; user code holds Ref<Object> / Ref<T> handles.
// An object is active in the scene when its own flag and every ancestor's flag are set.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/name.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class Object final : public Handled {
 public:
  ~Object() override;

  const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_.assign(name); }
  void SetName(const char* name) { name_.assign(name); }
  // Takes the string over: a name made ahead of time changes hands without a copy.
  void SetName(std::string&& name) { name_ = std::move(name); }
  Name tag() const { return tag_; }
  void SetTag(Name tag);
  bool CompareTag(Name tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Runs enable (and creation, the first time) or disable callbacks on this object and its active
  // descendants; deactivation also ends their timed routines.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return world_; }
  Ref<Object> ref() { return Ref<Object>(*this); }
  // Destroy() was called and the object goes at the end of the frame; until then it exists.
  bool IsDestroying() const { return destroying_; }

  // Adds a component. On an object active in the scene its creation and enable callbacks run now
  // (unless a scene or template is being built: then they run when the build ends).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& c = *component;
    Attach(std::move(component));
    return c;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->object().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents(out);
    for (Transform* child : transform_.children())
      child->object().template GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->object().template GetComponent<T>()) return c;
    return nullptr;
  }
  int componentCount() const { return int(components_.size()); }
  Component& componentAt(int index) const { return *components_[std::size_t(index)]; }

  std::string DebugName() const override { return name_; }

 private:
  friend class World;
  friend class Component;
  Object(World& world, std::string_view name);
  void Attach(std::unique_ptr<Component> component);

  World& world_;
  std::string name_;
  Name tag_{"Untagged"};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool survivesSceneLoad_ = false;
  std::uint32_t buildId_ = 0;  // the build bracket that created it, 0 outside one
  std::size_t worldIndex_ = 0;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
