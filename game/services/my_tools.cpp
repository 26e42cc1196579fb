#include "game/services/my_tools.h"

#include <cmath>
#include <utility>

#include "game/feedback/delay_to_invoke.h"
#include "game/services/orva.h"

namespace game {
namespace {
std::function<DateTime()>& DeviceClock() {
  static std::function<DateTime()> clock;
  return clock;
}
}  // namespace

float MyTools::Round(float f) {
  const float whole = std::trunc(f);
  return whole + std::trunc((f - whole) * 100.f) / 100.f;
}

bool MyTools::CheckForInternetConnection() {
  return Orva::IsInternetConnected();
}

engine::Routine MyTools::DelayToDo(std::function<void()> action, float delaySeconds) {
  return DelayToInvoke::DelayToInvokeDo(std::move(action), delaySeconds);
}

DateTime MyTools::Now() {
  if (const auto& clock = DeviceClock()) return clock();
  return std::chrono::floor<TimeSpan>(std::chrono::system_clock::now());
}

void MyTools::SetDeviceClock(std::function<DateTime()> clock) {
  DeviceClock() = std::move(clock);
}

}  // namespace game
