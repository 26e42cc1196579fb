/*
 * Passes each trigger straight on as one haptic request, with no state and no on/off switch of its
 * own. TriggerDefault alone goes to the engine's device vibration; the others go to the haptics
 * service.
 */
#include "game/feedback/my_shake.h"

#include "engine/platform/device.h"
#include "sdk/haptics/haptics.h"

namespace game {

using sdk::haptics::HapticKind;

// VibrationController makes the same Initialize call when it is created, so a run with both
// components makes it more than once.
void MyShake::OnStart() {
  sdk::haptics::Get().Initialize();
}

void MyShake::TriggerDefault() {
  engine::Device::Vibrate();
}
void MyShake::TriggerVibrate() {
  sdk::haptics::Get().Vibrate();
}
void MyShake::TriggerSelection() {
  sdk::haptics::Get().Haptic(HapticKind::Selection);
}
void MyShake::TriggerSuccess() {
  sdk::haptics::Get().Haptic(HapticKind::Success);
}
void MyShake::TriggerWarning() {
  sdk::haptics::Get().Haptic(HapticKind::Warning);
}
void MyShake::TriggerFailure() {
  sdk::haptics::Get().Haptic(HapticKind::Failure);
}
void MyShake::TriggerLightImpact() {
  sdk::haptics::Get().Haptic(HapticKind::LightImpact);
}
void MyShake::TriggerMediumImpact() {
  sdk::haptics::Get().Haptic(HapticKind::MediumImpact);
}
void MyShake::TriggerHeavyImpact() {
  sdk::haptics::Get().Haptic(HapticKind::HeavyImpact);
}

}  // namespace game
