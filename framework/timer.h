#pragma once
// The player framework's one-shot timer: calls a function once after a number of seconds of game
// time, on the main thread. A call whose target object has been destroyed by then is skipped.
#include <functional>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace framework {

class Timer {
 public:
  // A delay of 0 or less calls at once.
  static void Once(float seconds, std::function<void()> call);
  static void Once(float seconds, engine::Object& target, std::function<void()> call);
  // Number of calls still waiting.
  static int Pending();
};

}  // namespace framework
