#pragma once
// The interface bookkeeping of one world, a service of that world: its enabled canvases (in draw
// order), the serials that order them and stamp layouts, and the event system that takes pointer
// input. Canvases and event systems keep it up to date from their enable and disable callbacks.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class World;
}  // namespace engine

namespace engine::ui {

class Canvas;
class EventSystem;

class InterfaceState {
 public:
  explicit InterfaceState(World&) {}

  static InterfaceState& Of(World& world);
  static InterfaceState* Find(const World& world);

  std::vector<Canvas*> canvases;  // enabled canvases; each leaves on disable
  std::uint64_t enableSerial = 0;
  std::uint64_t layoutStamp = 0;
  Ref<EventSystem> eventSystem;  // the first event system enabled, while it stays enabled
};

}  // namespace engine::ui
