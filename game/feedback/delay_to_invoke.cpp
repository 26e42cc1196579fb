#include "game/feedback/delay_to_invoke.h"

#include "engine/core/log.h"

namespace game {

engine::Routine DelayToInvoke::DelayToInvokeDo(std::function<void()> action, float delaySeconds) {
  co_await engine::WaitForSeconds(delaySeconds);
  // An empty action is the caller's mistake; calling it would throw out of the routine.
  if (!action) {
    engine::Log::Warningf("DelayToInvoke: the action due after {} s is empty; nothing is called",
                          delaySeconds);
    co_return;
  }
  action();
}

}  // namespace game
