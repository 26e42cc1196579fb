#pragma once
// WeaponDisplay: marks one of the offer screens' display models with the gun it shows, so that the
// window paints that gun's picture in the model's rectangle. It holds only the gun's name.
#include <string>

#include "engine/core/component.h"

namespace game {

class WeaponDisplay : public engine::Component {
 public:
  std::string weapon;  // the gun's name, as the guns file has it ("AK47")
};

}  // namespace game
