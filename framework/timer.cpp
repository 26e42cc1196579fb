#include "framework/timer.h"

#include <algorithm>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace framework {
namespace {

// The timer's clock: a component on a hidden object that survives scene loads, made on first use
// (and again in a new world).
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
    for (std::size_t i = 0; i < entries.size();) {
      if (entries[i].at <= now) {
        due.push_back(std::move(entries[i]));
        entries[i] = std::move(entries.back());
        entries.pop_back();
      } else {
        ++i;
      }
    }
    // Fire in scheduling order of their due times; a call may schedule more.
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.at < b.at; });
    for (auto& e : due)
      if (!e.hasTarget || e.target) e.call();
    due.clear();
  }
};

engine::Ref<TimerService> gService;

TimerService& Service() {
  if (TimerService* s = gService.get()) return *s;
  engine::World& world = engine::World::Current();
  engine::Object& host = world.CreateObject("FrameworkTimer");
  world.DontDestroyOnLoad(host);
  TimerService& service = host.AddComponent<TimerService>();
  gService = engine::Ref<TimerService>(service);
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
  TimerService* s = gService.get();
  return s ? int(s->entries.size()) : 0;
}

}  // namespace framework
