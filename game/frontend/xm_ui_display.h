#pragma once
// XM_UIDisplay: a scene button's panel switch. It hides one list of scene objects, shows another and
// clears the player framework's pause flag; it owns none of the objects.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class XM_UIDisplay : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> hide;  // scene setting; empty entries are skipped
  std::vector<engine::Ref<engine::Object>> show;  // scene setting; empty entries are skipped

  // Deactivates every object of `hide` in order, activates every object of `show` in order, then
  // clears the pause flag (the hub's privacy time stop stays).
  void UIHideAndShow();
};

}  // namespace game
