#pragma once
// Cameras: the player's main camera (field of view) and the weapon camera that draws the weapon
// model on top. A disabled camera draws nothing; the desktop renderer reads them.
#include "engine/core/component.h"

namespace framework {

class Camera : public engine::Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.05f;    // world units
  float farClip = 500.f;
  int depth = 0;            // higher draws later (on top)
  bool weaponOnly = false;  // the weapon camera draws only the first-person weapon

  static Camera* Main();  // the enabled non-weapon camera with the lowest depth, or nullptr
};

}  // namespace framework
