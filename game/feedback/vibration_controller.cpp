/*
 * Pairs the haptics service's Initialize at creation with Release at destruction, and reads the
 * switch afresh at each tap request.
 */
#include "game/feedback/vibration_controller.h"

#include "sdk/haptics/haptics.h"

namespace game {

void VibrationController::OnCreate() {
  instance = engine::Ref<VibrationController>(*this);
  sdk::haptics::Get().Initialize();
}

void VibrationController::OnDestroy() {
  sdk::haptics::Get().Release();
}

void VibrationController::Impact() {
  if (vibrate) sdk::haptics::Get().Haptic(sdk::haptics::HapticKind::LightImpact);
}

}  // namespace game
