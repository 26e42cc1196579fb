#pragma once
// Templates: reusable object models registered by name in the game's resources. A builder fills a
// fresh root object with components and children; copying runs the builder inside a build bracket,
// so references between the copy's parts point inside the copy.
// Process-wide: the registry of templates is shared by every world.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

struct Prefab {
  std::string name;
  bool active = true;  // copying an active template runs the copy's creation and enable callbacks
  std::function<void(Object& root)> build;
};

namespace Resources {
// Registers (or replaces) a template. The returned reference stays valid for the process.
const Prefab& Register(std::string_view name, std::function<void(Object&)> build, bool active = true);
// The template of that name, or nullptr (with no log line: callers say what is missing).
const Prefab* Load(std::string_view name);
}  // namespace Resources

}  // namespace engine
