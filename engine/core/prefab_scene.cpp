/*
 * Keeps two process-wide tables, one of templates and one of scenes, and serves registration and
 * lookup by name from them. Both tables are function-local statics created at first use, so a
 * registration made during static initialization finds its table ready. The transparent comparator
 * lets lookups search with a string_view without building a string.
 */
#include <map>
#include <memory>

#include "engine/core/prefab.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
std::map<std::string, std::unique_ptr<Prefab>, std::less<>>& PrefabTable() {
  static std::map<std::string, std::unique_ptr<Prefab>, std::less<>> table;
  return table;
}
struct SceneEntry {
  Scenes::Builder build;
  Scenes::Preparer prepare;
};
std::map<std::string, SceneEntry, std::less<>>& SceneTable() {
  static std::map<std::string, SceneEntry, std::less<>> table;
  return table;
}
}  // namespace

namespace Resources {
const Prefab& Register(std::string_view name, std::function<void(Object&)> build, bool active) {
  auto& slot = PrefabTable()[std::string(name)];
  // A repeated name refills the existing Prefab in place, so pointers handed out earlier stay
  // valid and see the new builder.
  if (!slot) slot = std::make_unique<Prefab>();
  slot->name = std::string(name);
  slot->active = active;
  slot->build = std::move(build);
  return *slot;
}

const Prefab* Load(std::string_view name) {
  auto& table = PrefabTable();
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second.get();
}
}  // namespace Resources

namespace Scenes {
void Register(std::string_view name, Builder build, Preparer prepare) {
  SceneTable()[std::string(name)] = {std::move(build), std::move(prepare)};
}
bool Exists(std::string_view name) {
  return SceneTable().contains(name);
}
const Builder* Find(std::string_view name) {
  auto& table = SceneTable();
  auto it = table.find(name);
  // Points into the map node, which registering other names does not move.
  return it == table.end() ? nullptr : &it->second.build;
}
bool Prepare(std::string_view name) {
  auto& table = SceneTable();
  auto it = table.find(name);
  if (it == table.end()) return false;
  // An empty preparer counts as success.
  return !it->second.prepare || it->second.prepare();
}
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (auto& [name, build] : SceneTable()) names.push_back(name);
  return names;
}
}  // namespace Scenes

}  // namespace engine
