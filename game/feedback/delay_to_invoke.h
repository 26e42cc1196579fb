#pragma once
// DelayToInvoke: a deferred call as a timed routine that the caller starts on one of its own
// components, so it ends with that component's object. Waits in game time. The service layer's
// MyTools::DelayToDo is this same routine under its own name.
#include <functional>

#include "engine/core/routine.h"

namespace game {

struct DelayToInvoke {
  DelayToInvoke() = delete;
  // Waits delaySeconds of game time, then calls the action once. Even 0 defers to a later frame. An
  // empty action is logged as a warning and skipped.
  static engine::Routine DelayToInvokeDo(std::function<void()> action, float delaySeconds);
};

}  // namespace game
