#pragma once
// Singleton<T>: a component base with a lazily found or created static Instance. Instance is the
// cached live T, else the first active T in the world, else a new "(singleton) <type>" object that
// survives scene loads. Once any instance of T has been destroyed (the application is quitting),
// Instance answers null. No class of this game derives from it.
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    std::lock_guard lock(Mutex());
    if (quitting_) return nullptr;
    if (T* cached = cache_.get()) return cached;
    engine::World& world = engine::World::Current();
    std::vector<engine::Object*> roots;
    world.Roots(roots);
    for (engine::Object* root : roots) {
      if (T* found = root->GetComponentInChildren<T>()) {
        cache_ = *found;
        return found;
      }
    }
    engine::Object& holder = world.CreateObject("(singleton) " + engine::TypeName(typeid(T)));
    engine::MakePersistentInstance(cache_, holder.AddComponent<T>());
    return cache_.get();
  }
  // Clears the quitting flag (a new run in the same process, e.g. the next test).
  static void ResetForNewRun() {
    std::lock_guard lock(Mutex());
    quitting_ = false;
    cache_.Reset();
  }

 protected:
  void OnDestroy() override { quitting_ = true; }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static inline engine::Ref<T> cache_;
  static inline bool quitting_ = false;
};

}  // namespace game
