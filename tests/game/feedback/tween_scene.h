#pragma once
// A world with a canvas and a running tween runner, stepped in frames of 1/60 s: a tween started at
// the first frame has run d seconds after d × 60 frames.
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace feedbacktest {

using engine::Object;

class TweenScene : public ::testing::Test {
 protected:
  engine::World world;
  engine::tween::TweenRunner& runner = engine::tween::TweenRunner::Of(world);
  Object& canvas = world.CreateObject("Canvas");

  TweenScene() { canvas.AddComponent<engine::ui::Canvas>(); }
  ~TweenScene() override { engine::Time::SetTimeScale(1.f); }

  // An element with a rectangle; `setUp` adds and configures components before their creation runs,
  // as a scene builder does.
  Object& Element(std::string_view name, const std::function<void(Object&)>& setUp,
                  Object* parent = nullptr) {
    engine::BuildScope build(world);
    Object& o = world.CreateObject(name, parent ? &parent->transform() : &canvas.transform());
    o.AddComponent<engine::ui::RectTransform>();
    setUp(o);
    return o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
  }
  // Runs up to an absolute frame number (frames since the fixture was made).
  void UntilFrame(int frame) { Frames(frame - int(engine::Time::frameCount())); }
};

}  // namespace feedbacktest
