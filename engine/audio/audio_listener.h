#pragma once
// AudioListener: the ears of a world. While it is enabled in an active object, its transform places the
// mixer's listener every frame. When several are live, the one enabled last hears (with a warning).
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
