// Which interface states count as a game screen over the arena, for hiding the gun and the hint.
#include <gtest/gtest.h>

#include "app/client/screen_cover.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace app::client {
namespace {

// The new object joins the parent's own world and hangs under its transform. Without the stretch
// its rectangle keeps the default extent, which the dialog case relies on not filling the canvas.
engine::Object& Child(engine::Object& parent, const char* name, bool stretched) {
  engine::Object& o = parent.world().CreateObject(name, &parent.transform());
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  if (stretched) rect.Stretch();
  return o;
}

TEST(GameScreenCover, OnlyAShownFullCanvasPanelThatTakesThePointerCovers) {
  // The first row is the covering screen; each later row flips exactly one flag of it, so a wrong
  // answer points at the one condition that was misjudged.
  const struct {
    const char* what;
    bool stretched, image, takesPointer, shown, insideContainer;
    bool covers;
  } cases[] = {
      {"a dimmed screen", true, true, true, true, false, true},
      {"the same screen hidden", true, true, true, false, false, false},
      {"a screen inside a bare full-size group", true, true, true, true, true, true},
      {"a full-size flash that lets clicks through", true, true, false, true, false, false},
      {"a bare full-size container (the HUD)", true, false, true, true, false, false},
      {"a dialog box that does not fill the canvas", false, true, true, true, false, false},
  };
  for (const auto& c : cases) {
    engine::World world;
    engine::Object& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    canvas.AddComponent<engine::ui::RectTransform>();
    // The group has a rectangle but no image, so it cannot cover by itself; the screen has to be
    // found one level deeper than the canvas's direct children.
    engine::Object& parent = c.insideContainer ? Child(canvas, "Group", true) : canvas;
    engine::Object& screen = Child(parent, "Screen", c.stretched);
    // Without an image there is nothing to take the pointer, so takesPointer has no effect in the
    // HUD row.
    if (c.image) {
      auto& image = screen.AddComponent<engine::ui::Image>();
      image.color = {0.f, 0.f, 0.f, 0.8f};
      image.raycastTarget = c.takesPointer;
    }
    screen.SetActive(c.shown);
    world.Step(1.f / 60.f);
    EXPECT_EQ(GameScreenCoversArena(world), c.covers) << c.what;
  }
}

}  // namespace
}  // namespace app::client
