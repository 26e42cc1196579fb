#pragma once
// Scenes are builder functions registered by name; loading one (single mode) takes effect at the end
// of the frame: every object not marked to survive scene loads is destroyed, then the new scene is
// built and its objects' creation and enable callbacks run.
// Process-wide: the registry of scenes (and of templates, prefab.h) is shared by every world.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

namespace Scenes {
using Builder = std::function<void(World&)>;
// Loads what the scene needs (its layout file, say) before anything is unloaded; false (after
// logging why) keeps the current scene.
using Preparer = std::function<bool()>;
void Register(std::string_view name, Builder build, Preparer prepare = {});
bool Exists(std::string_view name);
const Builder* Find(std::string_view name);
// True when the scene has no preparer or its preparer succeeds.
bool Prepare(std::string_view name);
std::vector<std::string> Names();
}  // namespace Scenes

}  // namespace engine
