#pragma once
// An image element of the interface model: a tinted sprite (or a plain rectangle of its colour when
// no sprite is named). The sprite is looked up by name by the client that draws it.
#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/graphic.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  std::string sprite;              // sprite name; empty draws the plain colour
  glm::vec2 spriteSize{0.f, 0.f};  // the sprite's own size in pixels (0 when unknown)
};

}  // namespace engine::ui
