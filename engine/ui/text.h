#pragma once
// A text element of the interface model: the string, its colour and size. Drawn by the desktop
// client; read headless by tests and reports.
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine::ui {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string_view text) { text_.assign(text); }
  glm::vec4 color{1.f, 1.f, 1.f, 1.f};
  int fontSize = 24;
  TextAlign alignment = TextAlign::Center;

 private:
  std::string text_;
};

}  // namespace engine::ui
