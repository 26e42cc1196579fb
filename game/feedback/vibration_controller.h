#pragma once
// VibrationController: a stand-alone component that gives a light haptic tap on request while its
// switch is on. It holds the haptics plugin open from its creation to its destruction.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class VibrationController : public engine::Component {
 public:
  // The last created controller; a newer one takes over without destroying the older.
  static inline engine::Ref<VibrationController> instance;
  bool vibrate = false;  // nothing in this game switches it on
  // A light-impact haptic while `vibrate` is on; nothing otherwise.
  void Impact();

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace game
