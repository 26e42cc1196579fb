#pragma once
// Impact effects: an impact event (what a bullet or projectile carries) selects an effect template
// per surface kind; the surface manager finds the kind of the surface hit (a SurfaceType on the hit
// collider's object, else its tag through the manager's table, else the default) and has the game's
// spawner make the effect at the hit point, facing out of the surface. Pooling is the game's.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/name.h"
#include "engine/core/world.h"
#include "engine/physics/scene_colliders.h"

namespace framework {

struct ImpactEvent {
  struct Effect {
    engine::Name surface;
    std::string effect;  // template name
  };
  std::string name;
  std::vector<Effect> effects;
  std::string defaultEffect;  // for surfaces without an entry; empty: they show nothing

  // The template for that surface kind, or nullptr.
  const std::string* EffectFor(engine::Name surface) const;
};

// The surface kind of the colliders on its object, above any tag.
class SurfaceType : public engine::Component {
 public:
  engine::Name surface;
};

// Makes one effect object from the template at a world position and rotation (+Z out of the surface).
using EffectSpawner =
    std::function<void(std::string_view effectTemplate, glm::vec3 position, glm::quat rotation)>;

class SurfaceManager : public engine::Component {
 public:
  std::vector<std::pair<engine::Name, engine::Name>> tagSurfaces;  // collider tag → surface kind
  engine::Name defaultSurface{"Default"};
  EffectSpawner spawner;

  // The live manager of the current world, or nullptr.
  static SurfaceManager* Current();

  engine::Name SurfaceOf(const engine::Object& hitObject) const;
  // Spawns what `impact` selects for the surface hit; a non-empty `surface` is used instead of the
  // lookup. Returns whether an effect was spawned.
  bool SpawnFrom(const engine::PhysicsHit& hit, const ImpactEvent& impact, engine::Name surface = {}) const;

 protected:
  void OnCreate() override;
};

// The surface managers of one world (a service of that world), in creation order.
struct SurfaceManagers {
  explicit SurfaceManagers(engine::World&) {}
  std::vector<engine::Ref<SurfaceManager>> managers;
};

}  // namespace framework
