#include "engine/core/object.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Object::Object(World& world, std::string_view name) : world_(world), name_(name) {}

Object::~Object() {
  ReleaseHandle();
}

void Object::SetTag(Name tag) {
  if (tag == tag_) return;
  const Name old = tag_;
  tag_ = tag;
  world_.Retagged(*this, old);
}

void Object::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Errorf("object '{}': layer {} is outside 0..31; layer unchanged", name_, layer);
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  transform_.NotifyOwnWatchers();
}

bool Object::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->object().activeSelf_) return false;
  return true;
}

void Object::SetActive(bool active) {
  world_.SetObjectActive(*this, active);
}

void Object::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& c = *component;
  // The class's message table is built by its first call; made here, with the component, rather
  // than by the first message sent in some later frame.
  c.Messages();
  components_.push_back(std::move(component));
  world_.OnComponentAttached(c);
}

}  // namespace engine
