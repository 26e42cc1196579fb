/*
 * Declares two components that hand out and take back pooled objects. Each class holds one static
 * reference to a live instance and its own ParkedCopies store, so a copy parked in one is not
 * visible to the other. Callers go through the static Spawn and Despawn overloads and need no pool
 * pointer; the work on one instance is declared in the private members. Parked copies are looked
 * up by name string, while the ignore data is keyed by template pointer.
 */
#pragma once
// MyPoolManager and MyPool: the sound system's process-wide pools. Both file parked copies by
// template name; a template never preloaded is registered by its first spawn, and copies are
// parked only when given back. MyPoolManager can preload from a list (optionally after a delay)
// and keeps an ignore list; MyPool is its lean twin without preloading.
#include <map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"
#include "game/pools/parked_copies.h"

namespace game {

class MyPoolManager : public engine::Component {
 public:
  struct MyPreloadPrefab {
    const engine::Prefab* Prefab = nullptr;
    int Amount = 5;
    int delay = 0;  // seconds
  };

  // Per-weapon bullet entries, settable in the scene; nothing reads them.
  MyPreloadPrefab playerBullet_Deagle, playerBullet_AK47, playerBullet_AUG, playerBullet_AWP,
      playerBullet_M4A1, playerBullet_MAC10, playerBullet_P90, playerBullet_Mechinegun, playerBullet_Shotgun;
  std::vector<MyPreloadPrefab> PreloadPrefabsList;
  std::vector<const engine::Prefab*> IgnoredPrefabsList;
  // Keyed by the template's address, not its name: two templates that share a name are ignored
  // separately, although the parked lists treat them as one.
  std::map<const engine::Prefab*, bool> ignoredPrefabsDic;
  bool hasPool = false;

  // Gives nullptr when the reference holds no live instance, so callers must check the result.
  static MyPoolManager* Instance() { return instance.get(); }

  static void CreatePoolObj(const MyPreloadPrefab* entry);
  static void CreatePoolObj(const MyPreloadPrefab* entry, int amount);
  void CreatePoolObj(const MyPreloadPrefab* entry, int amount, int delaySeconds);

  // glm::quat takes w first, so the default (1, 0, 0, 0) is the identity rotation.
  static engine::Object* Spawn(const engine::Prefab* prefab, const glm::vec3& position = glm::vec3(0.f),
                               const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f),
                               engine::Transform* parent = nullptr, bool isSpawnBullet = false);
  static void Despawn(engine::Object* obj);
  static void Despawn(engine::Object* obj, const glm::vec3& position);
  static void Despawn(engine::Object* obj, float delay);
  static void Despawn(engine::Object* obj, const glm::vec3& position, engine::Transform* parent);

  int ParkedCount(std::string_view name) const { return parked_.Count(name); }
  // Stays true once a list was created, even when no copy is parked in it at the moment.
  bool HasList(std::string_view name) const { return parked_.HasList(name); }

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void Fill(const engine::Prefab* prefab, int amount);
  // An index stays usable if PreloadPrefabsList reallocates while the routine waits; a pointer to
  // the entry would dangle.
  engine::Routine FillEntryLater(std::size_t index, float delaySeconds);
  engine::Routine FillLater(const engine::Prefab* prefab, int amount, float delaySeconds);
  void CreatePoolObjFromPreloadPrefabsList();
  // Only the key's presence counts: an entry whose value is false still makes its template
  // ignored.
  bool Ignored(const engine::Prefab* prefab) const { return ignoredPrefabsDic.contains(prefab); }
  engine::Object* SpawnInternal(const engine::Prefab* prefab, const glm::vec3& position,
                                const glm::quat& rotation, engine::Transform* parent, bool isSpawnBullet);
  void DespawnInternal(engine::Object* obj);

  engine::Transform* myTransform = nullptr;  // the own transform
  ParkedCopies parked_;                      // objectsInPoolDic
  static inline engine::Ref<MyPoolManager> instance;
};

class MyPool : public engine::Component {
 public:
  struct MyPreloadPrefab {
    const engine::Prefab* Prefab = nullptr;
    int Amount = 5;
    int delay = 0;
  };
  std::vector<MyPreloadPrefab> PreloadPrefabsList;  // nothing reads it
  std::vector<const engine::Prefab*> IgnoredPrefabsList;
  std::map<const engine::Prefab*, bool> ignoredPrefabsDic;  // never filled

  static inline engine::Ref<MyPool> Instance;

  static engine::Object* Spawn(const engine::Prefab* prefab, const glm::vec3& position = glm::vec3(0.f),
                               const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f),
                               engine::Transform* parent = nullptr);
  static void Despawn(engine::Object* obj);
  static void Despawn(engine::Object* obj, const glm::vec3& position);
  static void Despawn(engine::Object* obj, float delay);
  static void Despawn(engine::Object* obj, const glm::vec3& position, engine::Transform* parent);

  int ParkedCount(std::string_view name) const { return parked_.Count(name); }

 protected:
  void OnCreate() override;

 private:
  // Takes a Ref rather than a pointer, because the object may be destroyed during the wait.
  engine::Routine DespawnLater(engine::Ref<engine::Object> obj, float delay);
  void DespawnInternal(engine::Object* obj);

  engine::Transform* myTransform = nullptr;
  ParkedCopies parked_;
};

}  // namespace game
