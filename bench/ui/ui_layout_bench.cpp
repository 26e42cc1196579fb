// Laying out and hit-testing a screen of 200 interface elements, with every heap allocation counted
// (this binary replaces the global operator new). Target: under 20 µs per layout plus pointer
// query, and no allocation once warm.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using namespace engine::ui;
using engine::Object;

// Ten panels in a grid, each with a background, six labelled buttons and seven icons: 200 elements.
struct Screen {
  // Owns every object of the screen; events points into it and is valid only as long as this
  // world.
  engine::World world;
  EventSystem* events = nullptr;
  int elements = 0;

  Screen() {
    Object& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.scaleMode = ScaleMode::ScaleWithScreenSize;
    // Both resolutions are 16:9, and the screen set below is 1.5 times this one on each axis.
    canvas.referenceResolution = {1280.f, 720.f};
    events = &world.CreateObject("EventSystem").AddComponent<EventSystem>();
    events->screenSize = {1920.f, 1080.f};
    for (int p = 0; p < 10; ++p) {
      RectTransform& rt = Add("Panel" + std::to_string(p), canvasObject);
      Object& panel = rt.object();
      // Five columns by two rows, as fractions of the canvas. Panel 7 is column 2, row 1: x from
      // 0.4 to 0.6, y from 0.5 to 1.
      rt.anchorMin = {float(p % 5) / 5.f, float(p / 5) / 2.f};
      rt.anchorMax = {float(p % 5 + 1) / 5.f, float(p / 5 + 1) / 2.f};
      rt.sizeDelta = {-8.f, -8.f};
      for (int b = 0; b < 6; ++b) {
        Object& button =
            Add("Button" + std::to_string(b), panel, {0.f, 120.f - 40.f * float(b)}, {200.f, 32.f}).object();
        button.AddComponent<Button>();
        // Labels pass false for the image, as they carry a Text instead. Per panel that makes 1
        // background, 6 buttons, 6 labels and 7 icons, 20 elements in all.
        Object& label = Add("Label", button, {0.f, 0.f}, {180.f, 28.f}, false).object();
        label.AddComponent<Text>().SetText("Button");
      }
      // Icons are 24 wide and 30 apart, from x = -100 to 80, which leaves 6 units between
      // neighbours.
      for (int i = 0; i < 7; ++i)
        Add("Icon" + std::to_string(i), panel, {-100.f + 30.f * float(i), -140.f}, {24, 24});
    }
  }

  // Counts each element it makes; the canvas is created directly and so is not in the total. The
  // returned reference must stay valid while further components are added to the same object.
  RectTransform& Add(const std::string& name, Object& parent, glm::vec2 position = {0, 0},
                     glm::vec2 size = {0, 0}, bool image = true) {
    Object& o = world.CreateObject(name, &parent.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchoredPosition(position);
    rt.sizeDelta = size;
    if (image) o.AddComponent<Image>();
    ++elements;
    return rt;
  }
};

void Report(benchmark::State& state, std::uint64_t allocationsBefore, int elements) {
  // Taken first, before the counters below allocate storage of their own. The caller's starting
  // count must come after its warm-up, since a single allocation on any thread marks the run as
  // failed.
  const std::uint64_t allocations = benchsupport::Allocations() - allocationsBefore;
  state.counters["elements"] = elements;
  state.counters["allocs/iter"] = double(allocations) / double(state.iterations());
  if (allocations != 0) state.SkipWithError("the interface allocated once warm");
}

// One layout of every element, then the pointer queries of a frame: a move and two hit tests.
void BM_LayoutAndHitTest(benchmark::State& state) {
  Screen screen;
  const glm::vec2 points[] = {{300, 900}, {1500, 200}, {960, 540}};
  screen.events->PointerMove(points[0]);  // warm-up
  const std::uint64_t before = benchsupport::Allocations();
  int i = 0;
  for (auto _ : state) {
    // The three indices always differ, so the move and both hit tests use separate points, and the
    // pointer changes place every iteration.
    screen.events->PointerMove(points[i % 3]);  // lays out, then hit-tests
    benchmark::DoNotOptimize(screen.events->Raycast(points[(i + 1) % 3]));
    benchmark::DoNotOptimize(screen.events->ReceiverAt(points[(i + 2) % 3]));
    ++i;
  }
  Report(state, before, screen.elements);
}
BENCHMARK(BM_LayoutAndHitTest);

void BM_LayoutOnly(benchmark::State& state) {
  Screen screen;
  screen.events->LayoutAll();
  const std::uint64_t before = benchsupport::Allocations();
  for (auto _ : state) screen.events->LayoutAll();
  Report(state, before, screen.elements);
}
BENCHMARK(BM_LayoutOnly);

void BM_HitTestOnly(benchmark::State& state) {
  Screen screen;
  screen.events->LayoutAll();
  const std::uint64_t before = benchsupport::Allocations();
  float x = 0;
  for (auto _ : state) {
    // Sweeps the pointer across in steps of 37: 37, 74 and so on to 1924, just past the right edge
    // at 1920, then back to 0. That gives 53 positions, at half the screen's height, where the two
    // rows of panels meet.
    x = x > 1900.f ? 0.f : x + 37.f;
    benchmark::DoNotOptimize(screen.events->Raycast({x, 540.f}));
  }
  Report(state, before, screen.elements);
}
BENCHMARK(BM_HitTestOnly);

}  // namespace

BENCHMARK_MAIN();
