/*
 * Collects text labels in one shared list: Label() fills the slot at count, Current() views the
 * slots before it, and Clear() resets count while the slots stay.
 */
#include "engine/ui/debug_label.h"

#include <vector>

namespace engine::ui::DebugLabels {

namespace {
struct Overlay {
  std::vector<DebugLabel> labels;  // grows to the largest frame, never shrinks
  std::size_t count = 0;
};
Overlay& TheOverlay() {
  static Overlay overlay;
  return overlay;
}
}  // namespace

void Label(glm::vec2 position, std::string_view text, glm::vec4 color) {
  Overlay& o = TheOverlay();
  if (o.count == o.labels.size()) o.labels.emplace_back();
  DebugLabel& l = o.labels[o.count++];
  l.position = position;
  l.text.assign(text);
  l.color = color;
}

// A later Label() call that grows the vector invalidates the returned view.
std::span<const DebugLabel> Current() {
  const Overlay& o = TheOverlay();
  return {o.labels.data(), o.count};
}

void Clear() {
  TheOverlay().count = 0;
}

}  // namespace engine::ui::DebugLabels
