#include "game/feedback/delay_to_invoke.h"

namespace game {

engine::Routine DelayToInvoke::DelayToInvokeDo(std::function<void()> action, float delaySeconds) {
  co_await engine::WaitForSeconds(delaySeconds);
  action();
}

}  // namespace game
