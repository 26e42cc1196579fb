#pragma once
// The glyph atlas: glyphs of the font set rasterised by FreeType at the sizes texts use, packed into
// one OpenGL texture, and laid-out texts drawn from it as textured quads on an ImGui draw list.
#include <imgui.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "app/client/text/font_set.h"
#include "app/client/text/text_layout.h"
#include "engine/ui/text.h"

namespace app::client::text {

// Places rectangles on shelves in a square: each shelf as tall as its first rectangle (rounded up),
// a new shelf below when a row is full. One pixel of gap keeps neighbours out of each other's filter.
class ShelfPacker {
 public:
  explicit ShelfPacker(int side) : side_(side) {}
  // The top-left corner for a w by h rectangle, or false when the square has no room left.
  bool Place(int w, int h, glm::ivec2& at);
  void Reset(int side);
  int side() const { return side_; }

 private:
  struct Shelf {
    int y = 0, height = 0, used = 0;
  };
  int side_ = 0;
  std::vector<Shelf> shelves_;
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(const FontSet& fonts) : fonts_(fonts) {}
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Starts a frame: an atlas that filled up during the last one is emptied, to be filled again.
  void NextFrame();
  // Draws `layout` in a box `boxWidth` wide whose top-left corner is `topLeft` (window points),
  // each line placed by `align`.
  void Draw(ImDrawList& list, const LaidOutText& layout, glm::vec2 topLeft, float boxWidth,
            engine::ui::TextAlign align, ImU32 colour);

  // Room for about two thousand glyphs at the interface's sizes; a run of many new sizes that fills
  // it empties it at the next frame, costing one frame of missing glyphs.
  static constexpr int kSide = 2048;

 private:
  struct Slot {
    glm::vec2 uv0{0.f}, uv1{0.f};
    glm::vec2 offset{0.f};  // from the glyph's origin to its image's top-left corner
    glm::vec2 size{0.f};    // 0 for a glyph without pixels (a space)
  };
  const Slot* Find(int face, unsigned glyph, int pixels);
  bool Rasterise(int face, unsigned glyph, int pixels, Slot& slot);
  ImTextureID Texture();

  const FontSet& fonts_;
  ShelfPacker packer_{kSide};
  std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(std::size_t(kSide) * kSide, 0);
  std::unordered_map<std::uint64_t, Slot> slots_;  // by face, glyph and size
  unsigned texture_ = 0;
  bool dirty_ = true;  // pixels_ has glyphs the texture has not
  bool full_ = false;
};

}  // namespace app::client::text
