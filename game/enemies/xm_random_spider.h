#pragma once
// XM_RandomSpider: gives each spider handed out one of its looks. Every enable draws one look of
// SpiderTypes and shows it, hiding the others. Not here: drawing the looks (the spider's rig).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class XM_RandomSpider : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> SpiderTypes;  // child objects, one per look

 protected:
  void OnEnable() override;

 private:
  bool warnedNoLooks_ = false;
};

}  // namespace game
