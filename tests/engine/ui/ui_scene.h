#pragma once
// A small fixture for interface tests: a world with a canvas and helpers that make rectangles,
// images, texts, buttons and sliders in one line each.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"

namespace uitest {

using namespace engine::ui;
using engine::Object;

struct Placement {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.f};
  glm::vec2 sizeDelta{100.f, 100.f};
};

class UiScene : public ::testing::Test {
 protected:
  engine::World world;
  Object& canvasObject = world.CreateObject("Canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  UiDriver driver{world};
  EventSystem& events = driver.events();

  UiScene() { events.screenSize = {800.f, 600.f}; }

  Object& Element(std::string_view name, Object* parent, const Placement& p) {
    Object& o = world.CreateObject(name, parent ? &parent->transform() : &canvasObject.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.SetAnchoredPosition(p.position);
    rt.sizeDelta = p.sizeDelta;
    return o;
  }
  // A centred square of `size` at `position` with an image.
  Object& Box(std::string_view name, Object* parent, glm::vec2 position, glm::vec2 size = {100.f, 100.f}) {
    Object& o = Element(name, parent, Placement{.position = position, .sizeDelta = size});
    o.AddComponent<Image>();
    return o;
  }
  Button& ButtonAt(std::string_view name, Object* parent, glm::vec2 position) {
    return Box(name, parent, position).AddComponent<Button>();
  }
  static RectTransform& RectOf(Object& o) { return *o.GetComponent<RectTransform>(); }
};

}  // namespace uitest
