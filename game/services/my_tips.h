#pragma once
// MyTips: the hub's short notices ("toasts"). Each one is a copy of a notice template under the hub
// that goes away a second later, timed in real seconds so that a notice shown while game time is
// stopped still goes. Also owns the four notice templates and the component that times them out.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

class MyTips : public engine::Component {
 public:
  static constexpr std::string_view kVideoNotReadyUI = "VideoNotReadyUI";
  static constexpr std::string_view kNotEnoughCoinsUI = "NotEnoughCoinsUI";
  static constexpr std::string_view kNotEnoughDiamondsUI = "NotEnoughDiamondsUI";
  static constexpr std::string_view kCustomTipsUI = "CustomTipsUI";
  static constexpr float kTipsSeconds = 1.f;

  void ShowVideoNotReadyTips();
  void ShowNotEnoughCoinsTips();
  void ShowNotEnoughDiamondsTips();
  // The custom notice with `text` in its first text element.
  void ShowCustomTips(std::string_view text);

  // Registers the four notice templates (again is harmless).
  static void RegisterTemplates();

 private:
  // A copy of the template under the hub at local zero, gone after kTipsSeconds; null when the
  // template is missing.
  engine::Object* ShowTips(std::string_view templateName);
};

// Removes its object once `seconds` of real time have passed since it was enabled.
class RealTimeExpiry : public engine::Component {
 public:
  explicit RealTimeExpiry(float expirySeconds = 1.f) : seconds(expirySeconds) {}
  float seconds;

  // Puts an expiry of `seconds` real seconds on `object`.
  static void Expire(engine::Object& object, float seconds);

 protected:
  void OnEnable() override;

 private:
  engine::Routine Expiring();
};

}  // namespace game
