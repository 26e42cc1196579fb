#pragma once
// The haptics service the game talks to: initialise/release, a plain vibration and seven kinds of
// haptic. One implementation is installed per run: none (the desktop default), a recorder (tests),
// or the desktop client's gamepad rumble.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::haptics {

enum class HapticKind { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };
std::string_view HapticKindName(HapticKind kind);

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Initialize() = 0;
  virtual void Release() = 0;
  virtual void Vibrate() = 0;
  virtual void Haptic(HapticKind kind) = 0;
};

// Feels nothing: a desktop without a rumble device.
class NullHaptics final : public Haptics {
 public:
  void Initialize() override {}
  void Release() override {}
  void Vibrate() override {}
  void Haptic(HapticKind) override {}
};

// Records every call, for tests ("init", "release", "vibrate", "haptic:LightImpact", ...).
class RecordingHaptics final : public Haptics {
 public:
  std::vector<std::string> calls;
  void Initialize() override { calls.emplace_back("init"); }
  void Release() override { calls.emplace_back("release"); }
  void Vibrate() override { calls.emplace_back("vibrate"); }
  void Haptic(HapticKind kind) override { calls.push_back("haptic:" + std::string(HapticKindName(kind))); }
};

// The installed implementation (NullHaptics until one is installed).
Haptics& Get();
void Install(std::unique_ptr<Haptics> haptics);

}  // namespace sdk::haptics
