#pragma once
// MyShake: a component of the service hub that offers one trigger per kind of haptic feedback
// (scene events call them by name). The stand-alone light tap is VibrationController's.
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

}  // namespace game
