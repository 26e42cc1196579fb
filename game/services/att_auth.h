#pragma once
// ATTAuth: the tracking-authorisation request of platforms that have one. This platform has none,
// so the component carries no behaviour; scenes may still hold it.
#include "engine/core/component.h"

namespace game {

class ATTAuth : public engine::Component {};

}  // namespace game
