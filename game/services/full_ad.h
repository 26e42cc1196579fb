#pragma once
// FullAD: the full-screen house advert's decoration. Each time it is shown it puts its stars back
// upright and restarts their spin from no rotation to a full turn clockwise, as ADStarReset does for
// the remove-ads screen's star.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class FullAD : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> stars;  // the decoration objects; gone ones are skipped

 protected:
  void OnEnable() override;
};

}  // namespace game
