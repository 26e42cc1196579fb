#include "framework/timer.h"

#include <algorithm>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace framework {
namespace {

// The timer's clock: a component on a hidden object that survives scene loads, made on first use in
// each world (a component, so that it fires among the every-frame callbacks where it was enabled).
class TimerService : public engine::Component {
 public:
  struct Entry {
    double at;
    bool hasTarget;
    engine::Ref<engine::Object> target;
    std::function<void()> call;
  };
  std::vector<Entry> entries;
  std::vector<Entry> due;

  void OnUpdate() override {
    double now = engine::Time::time();
    // Both lists keep scheduling order, so that calls due at the same time fire in that order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].at <= now) {
        due.push_back(std::move(entries[i]));
      } else {
        if (kept != i) entries[kept] = std::move(entries[i]);
        ++kept;
      }
    }
    entries.erase(entries.begin() + std::ptrdiff_t(kept), entries.end());
    // Fire by due time; a call may schedule more. An insertion sort is stable like std::stable_sort
    // but needs no buffer, so firing timers allocates nothing once warm.
    for (std::size_t i = 1; i < due.size(); ++i)
      for (std::size_t j = i; j > 0 && due[j].at < due[j - 1].at; --j) std::swap(due[j], due[j - 1]);
    for (auto& e : due)
      if (!e.hasTarget || e.target) e.call();
    due.clear();
  }
};

// The world's service that knows its timer component.
struct TimerOfWorld {
  explicit TimerOfWorld(engine::World&) {}
  engine::Ref<TimerService> service;
};

TimerService& Service() {
  engine::World& world = engine::World::Current();
  TimerOfWorld& slot = world.Service<TimerOfWorld>();
  if (TimerService* s = slot.service.get()) return *s;
  engine::Object& host = world.CreateObject("FrameworkTimer");
  world.DontDestroyOnLoad(host);
  TimerService& service = host.AddComponent<TimerService>();
  slot.service = engine::Ref<TimerService>(service);
  return service;
}

}  // namespace

void Timer::Once(float seconds, std::function<void()> call) {
  if (seconds <= 0) {
    call();
    return;
  }
  Service().entries.push_back({engine::Time::time() + seconds, false, {}, std::move(call)});
}

void Timer::Once(float seconds, engine::Object& target, std::function<void()> call) {
  if (seconds <= 0) {
    call();
    return;
  }
  Service().entries.push_back({engine::Time::time() + seconds, true, target.ref(), std::move(call)});
}

int Timer::Pending() {
  engine::World* world = engine::World::CurrentOrNull();
  TimerOfWorld* slot = world ? world->FindService<TimerOfWorld>() : nullptr;
  TimerService* s = slot ? slot->service.get() : nullptr;
  return s ? int(s->entries.size()) : 0;
}

}  // namespace framework
