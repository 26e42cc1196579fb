#pragma once
// A text element of the interface model: the string, its colour, size and alignment. Drawn by the
// desktop client; read headless by tests and reports.
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine::ui {

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string_view text) { text_.assign(text); }
  int fontSize = 24;  // pixels at the canvas's reference resolution
  TextAlign alignment = TextAlign::Center;

 private:
  std::string text_;
};

}  // namespace engine::ui
