#pragma once
// XM_DontDestroy: marks the first object that carries it to survive scene changes; a later
// duplicate destroys its own object.
#include "engine/core/component.h"

namespace game {

class XM_DontDestroy : public engine::Component {
 public:
  static inline engine::Ref<XM_DontDestroy> instance;
  void OnDestroyGameObjet();

 protected:
  void OnCreate() override;
};

}  // namespace game
