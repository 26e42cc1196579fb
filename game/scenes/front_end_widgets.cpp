/*
 * Builds interface objects from engine components and hands back the object or component that the
 * caller wires next. AddButton combines the other helpers: it places an Element, gives it an Image
 * and a Button, and writes a Caption on a child of its own.
 */
#include "game/scenes/front_end_widgets.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "sdk/localization/localization.h"
#include "sdk/localization/localized_text.h"

namespace game::frontend_widgets {

using engine::Object;

Object& Canvas(engine::World& world, std::string_view name) {
  Object& canvas = world.CreateObject(name);
  auto& component = canvas.AddComponent<engine::ui::Canvas>();
  component.scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
  component.referenceResolution = kDesignSize;
  component.screenMatchMode = engine::ui::ScreenMatchMode::Expand;
  canvas.AddComponent<engine::ui::RectTransform>();
  return canvas;
}

Object& Element(Object& parent, std::string_view name, glm::vec2 size, glm::vec2 offset, glm::vec2 anchor) {
  Object& o = parent.world().CreateObject(name, &parent.transform());
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  // With both anchors on one point the rectangle does not stretch with its parent, so sizeDelta is
  // its whole size.
  rect.anchorMin = rect.anchorMax = anchor;
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(offset);
  return o;
}

Object& Panel(Object& parent, std::string_view name, glm::vec4 colour) {
  Object& panel = parent.world().CreateObject(name, &parent.transform());
  panel.AddComponent<engine::ui::RectTransform>().Stretch();
  if (colour.a > 0.f) panel.AddComponent<engine::ui::Image>().color = colour;
  return panel;
}

engine::ui::Text& Caption(Object& o, std::string_view key, std::string_view english, int fontSize) {
  auto& text = o.AddComponent<engine::ui::Text>();
  text.fontSize = fontSize;
  // The caption lies over the button's own image and must not catch the tap meant for it.
  text.raycastTarget = false;
  text.SetText(english);
  auto& localized = o.AddComponent<sdk::localization::LocalizedText>();
  // With an empty key, or one the table lacks, no key is set and the English text above stays.
  if (!key.empty() && sdk::localization::Get().HasText(key)) localized.SetKey(key);
  return text;
}

engine::ui::Button& AddButton(Object& parent, std::string_view name, glm::vec2 size, glm::vec2 offset,
                              std::string_view key, std::string_view english, int fontSize, glm::vec2 anchor,
                              glm::vec4 colour) {
  Object& o = Element(parent, name, size, offset, anchor);
  o.AddComponent<engine::ui::Image>().color = colour;
  auto& button = o.AddComponent<engine::ui::Button>();
  // The caption is 8 units in from the sides and 5 from top and bottom: a 340 × 110 button gets a
  // 324 × 100 text.
  Caption(Element(o, "Text", size - glm::vec2(16.f, 10.f), {0.f, 0.f}), key, english, fontSize);
  return button;
}

}  // namespace game::frontend_widgets
