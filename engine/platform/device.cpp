/*
 * Keeps one process-wide callback and runs it synchronously on each vibration request, if one is
 * set.
 */
#include "engine/platform/device.h"

namespace engine {
namespace {
std::function<void()>& Vibrator() {
  static std::function<void()> vibrator;
  return vibrator;
}
}  // namespace

void Device::Vibrate() {
  if (auto& v = Vibrator()) v();
}

void Device::SetVibrator(std::function<void()> vibrator) {
  Vibrator() = std::move(vibrator);
}

}  // namespace engine
