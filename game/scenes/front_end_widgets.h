#pragma once
// The interface's building blocks as the scenes lay them out on the 960 × 640 design canvas that
// scales with the window: placed rectangles, localised captions, buttons and full-screen panels.
// They only build; the scene owns what they make.
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game::frontend_widgets {

inline constexpr glm::vec4 kDim{0.02f, 0.02f, 0.04f, 0.82f};
inline constexpr glm::vec4 kButtonColour{0.55f, 0.16f, 0.10f, 0.95f};
inline constexpr glm::vec4 kQuietButtonColour{0.18f, 0.16f, 0.22f, 0.92f};
inline constexpr glm::vec4 kTitleColour{1.f, 0.86f, 0.45f, 1.f};

// The design size: all of it is always on screen, and a window of another shape adds room along
// its longer side (a 16:9 window gives a canvas of 1138 × 640, a 4:3 one 960 × 720).
inline constexpr glm::vec2 kDesignSize{960.f, 640.f};

// The root canvas: scales the design size to the window so that all of it stays visible.
engine::Object& Canvas(engine::World& world, std::string_view name);
// A rectangle of `size` whose centre sits `offset` from the anchor point `anchor` of its parent
// (0,0 the lower left corner, 1,1 the upper right).
engine::Object& Element(engine::Object& parent, std::string_view name, glm::vec2 size, glm::vec2 offset,
                        glm::vec2 anchor = {0.5f, 0.5f});
// A full-screen panel; `colour` with alpha 0 makes a bare container that takes no tap.
engine::Object& Panel(engine::Object& parent, std::string_view name, glm::vec4 colour);
// A text shown through the localisation table under `key` (its English text until a table is in).
engine::ui::Text& Caption(engine::Object& o, std::string_view key, std::string_view english, int fontSize);
// A coloured button with a caption.
engine::ui::Button& AddButton(engine::Object& parent, std::string_view name, glm::vec2 size, glm::vec2 offset,
                              std::string_view key, std::string_view english, int fontSize = 34,
                              glm::vec2 anchor = {0.5f, 0.5f}, glm::vec4 colour = kButtonColour);

}  // namespace game::frontend_widgets
