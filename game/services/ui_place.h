#pragma once
// Where a service screen's element sits in its parent (an anchor point, the offset from it and the
// size), and the element made there: the service dialogs are built in code, on canvases of their own.
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace game {

struct UiPlace {
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 offset{0.f};
  glm::vec2 size{0.f};
};

inline engine::Object& PlacedElement(engine::Object& parent, std::string_view name, const UiPlace& place) {
  engine::Object& o = parent.world().CreateObject(name, &parent.transform());
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  rect.anchorMin = rect.anchorMax = place.anchor;
  rect.SetAnchoredPosition(place.offset);
  rect.sizeDelta = place.size;
  return o;
}

}  // namespace game
