#pragma once
// MyShake (on the service hub) offers one trigger per kind of haptic feedback; VibrationController
// gives a light tap on request while its switch is on.
#include "engine/core/component.h"

namespace game {

class MyShake : public engine::Component {
 public:
  void TriggerDefault();
  void TriggerVibrate();
  void TriggerSelection();
  void TriggerSuccess();
  void TriggerWarning();
  void TriggerFailure();
  void TriggerLightImpact();
  void TriggerMediumImpact();
  void TriggerHeavyImpact();
  // Scene events call the triggers by name.
  ENGINE_MESSAGES(ENGINE_MESSAGE(MyShake, TriggerDefault), ENGINE_MESSAGE(MyShake, TriggerVibrate),
                  ENGINE_MESSAGE(MyShake, TriggerSelection), ENGINE_MESSAGE(MyShake, TriggerSuccess),
                  ENGINE_MESSAGE(MyShake, TriggerWarning), ENGINE_MESSAGE(MyShake, TriggerFailure),
                  ENGINE_MESSAGE(MyShake, TriggerLightImpact), ENGINE_MESSAGE(MyShake, TriggerMediumImpact),
                  ENGINE_MESSAGE(MyShake, TriggerHeavyImpact))

 protected:
  void OnStart() override;
};

class VibrationController : public engine::Component {
 public:
  static inline engine::Ref<VibrationController> instance;
  bool vibrate = false;
  void Impact();

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace game
