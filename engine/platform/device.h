#pragma once
// The device: its default vibration. The desktop client installs a vibrator (gamepad rumble) where
// it has one; without one a vibration request does nothing. Process-wide: one device per process.
#include <functional>

namespace engine {

class Device {
 public:
  static void Vibrate();
  static void SetVibrator(std::function<void()> vibrator);
};

}  // namespace engine
