#pragma once
// How the service layer opens one of its screen templates (the remove-ads screen, the video-not-ready
// notice): found by name among the registered templates, then built under the component that shows
// it, at its origin. Closing a screen is its owner's business.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace game {

// The registered template `name`; null without one, after the warning
// "<who>: template "<name>" is not registered; the <what> is not shown".
const engine::Prefab* FindServiceScreen(std::string_view name, std::string_view who, std::string_view what);

// A copy of `screen` under `owner`'s object, at the owner's origin.
engine::Object& BuildServiceScreen(engine::Component& owner, const engine::Prefab& screen);

}  // namespace game
