#pragma once
// Immediate-mode labels for diagnostic overlays: code calls Label() each frame; the client draws the
// list and clears it. Kept strings are reused, so a steady overlay allocates nothing once warm.
// Process-wide: one overlay, drawn by the one client window.
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::ui {

struct DebugLabel {
  glm::vec2 position{0.f};  // screen pixels from the bottom-left corner
  std::string text;
  glm::vec4 color{1.f};
};

namespace DebugLabels {
void Label(glm::vec2 position, std::string_view text, glm::vec4 color = glm::vec4(1.f));
// This frame's labels in call order.
std::span<const DebugLabel> Current();
void Clear();
}  // namespace DebugLabels

}  // namespace engine::ui
