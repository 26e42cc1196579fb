#pragma once
// MyTools: the service layer's small static utilities: two-decimal truncation, the online check,
// a delayed action as a timed routine, and the device clock every service reads ("now"), which
// tests and replays can replace.
#include <functional>

#include "engine/core/routine.h"
#include "game/services/date_time.h"

namespace game {

class MyTools {
 public:
  // Keeps two decimals by truncation toward zero, in single precision: 1.239 → 1.23, −1.239 → −1.23.
  static float Round(float f);
  // The same check as Orva::IsInternetConnected().
  static bool CheckForInternetConnection();
  // Waits `delaySeconds` of game time, then calls `action` once. Start it on one of the caller's own
  // components, so it ends with that component's object. The same routine as
  // DelayToInvoke::DelayToInvokeDo.
  static engine::Routine DelayToDo(std::function<void()> action, float delaySeconds);

  // The device's current time. Replaceable (an empty function restores the system clock).
  static DateTime Now();
  static void SetDeviceClock(std::function<DateTime()> clock);
};

}  // namespace game
