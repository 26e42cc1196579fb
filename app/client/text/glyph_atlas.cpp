/*
 * Keeps a CPU copy of the glyph texture, fills it on demand and draws laid-out text from it. Draw
 * first looks up every glyph of the text, which rasterises and packs the new ones, then uploads
 * the copy if it changed, and only then emits the quads. When the square runs out of room a flag
 * stops further rasterising, and NextFrame, called between frames, empties everything for a fresh
 * start.
 */
#include "app/client/text/glyph_atlas.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace app::client::text {
namespace {

constexpr int kGap = 1;

// Face in the top 8 bits, pixel size in the next 24, glyph in the low 32: face 1, size 16, glyph
// 36 gives 0x0100001000000024. Face numbers must stay below 256 to remain distinct.
std::uint64_t SlotKey(int face, unsigned glyph, int pixels) {
  return std::uint64_t(std::uint32_t(face) & 0xFFu) << 56 |
         std::uint64_t(std::uint32_t(pixels) & 0xFFFFFFu) << 32 | glyph;
}

float LineStart(const TextLine& line, float boxWidth, engine::ui::TextAlign align) {
  switch (align) {
    case engine::ui::TextAlign::Left:
      return 0.f;
    case engine::ui::TextAlign::Right:
      return boxWidth - line.width;
    case engine::ui::TextAlign::Center:
      break;
  }
  // A line wider than its box gets a negative start and hangs over both sides equally: 120 in a
  // box of 100 starts at -10.
  return (boxWidth - line.width) * 0.5f;
}

}  // namespace

bool ShelfPacker::Place(int w, int h, glm::ivec2& at) {
  if (w <= 0 || h <= 0 || w + kGap > side_ || h + kGap > side_) return false;
  for (Shelf& shelf : shelves_) {
    // The first shelf from the top with enough height and width left is taken, even when a lower
    // one would fit more closely.
    if (h > shelf.height || shelf.used + w + kGap > side_) continue;
    at = {shelf.used, shelf.y};
    shelf.used += w + kGap;
    return true;
  }
  const int y = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
  // Shelves a little taller than their first glyph take the glyphs of nearby sizes as well.
  const int height = std::min(side_ - y, (h + kGap + 3) / 4 * 4);
  if (height < h + kGap) return false;
  shelves_.push_back({y, height, w + kGap});
  at = {0, y};
  return true;
}

void ShelfPacker::Reset(int side) {
  side_ = side;
  shelves_.clear();
}

GlyphAtlas::~GlyphAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void GlyphAtlas::NextFrame() {
  if (!full_) return;
  full_ = false;
  // Slots, packer and pixels must be emptied together, since each slot's texture coordinates point
  // at a place the packer gave out. Doing this in mid-frame would put other glyphs under quads
  // already in a draw list.
  slots_.clear();
  packer_.Reset(packer_.side());
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t(0));
  dirty_ = true;
}

bool GlyphAtlas::Rasterise(int face, unsigned glyph, int pixels, Slot& slot) {
  FT_Face outlines = fonts_.Outlines(face);
  // One FreeType face serves all sizes, so the size is set before each load; a width of 0 means
  // the same as the height.
  if (FT_Set_Pixel_Sizes(outlines, 0, FT_UInt(pixels)) != 0) return false;
  if (FT_Load_Glyph(outlines, glyph, FT_LOAD_TARGET_LIGHT) != 0) return false;
  if (FT_Render_Glyph(outlines->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = outlines->glyph->bitmap;
  // FreeType measures the top upward from the baseline while the screen's y runs down, so a top of
  // 12 becomes an offset of -12.
  slot.offset = {float(outlines->glyph->bitmap_left), -float(outlines->glyph->bitmap_top)};
  const int w = int(bitmap.width), h = int(bitmap.rows);
  // Success with size 0 lets Find store the slot, so a space is not rasterised again.
  if (w == 0 || h == 0) return true;  // nothing to draw
  glm::ivec2 at{0};
  if (!packer_.Place(w, h, at)) {
    full_ = true;
    return false;
  }
  const int side = packer_.side();
  // Copied row by row because the bitmap's pitch may differ from its width, and the atlas rows are
  // far longer.
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[std::size_t(at.y + row) * std::size_t(side) + std::size_t(at.x)],
                bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch, std::size_t(w));
  slot.size = {float(w), float(h)};
  slot.uv0 = glm::vec2(at) / float(side);
  slot.uv1 = glm::vec2(at + glm::ivec2(w, h)) / float(side);
  dirty_ = true;
  return true;
}

// The pointer stays valid while more glyphs are added, as unordered_map does not move its
// elements, but not past a NextFrame that empties the atlas. Failed glyphs are not stored.
const GlyphAtlas::Slot* GlyphAtlas::Find(int face, unsigned glyph, int pixels) {
  const std::uint64_t key = SlotKey(face, glyph, pixels);
  if (auto found = slots_.find(key); found != slots_.end()) return &found->second;
  if (full_) return nullptr;  // until the next frame empties the atlas
  Slot slot;
  if (!Rasterise(face, glyph, pixels, slot)) return nullptr;
  return &slots_.emplace(key, slot).first->second;
}

// Needs a current OpenGL context. The caller's texture binding and unpack alignment are put back
// afterwards, so other drawing code is not disturbed.
ImTextureID GlyphAtlas::Texture() {
  GLint boundTexture = 0, unpackAlignment = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  if (!texture_) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One coverage channel: white where the glyph is, its coverage as alpha, tinted by the vertex.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // A new texture has no storage yet, so the upload below must run.
    dirty_ = true;
  }
  if (dirty_) {
    glBindTexture(GL_TEXTURE_2D, texture_);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int side = packer_.side();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    dirty_ = false;
  }
  glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
  return reinterpret_cast<ImTextureID>(std::intptr_t(texture_));
}

void GlyphAtlas::Draw(ImDrawList& list, const LaidOutText& layout, glm::vec2 topLeft, float boxWidth,
                      engine::ui::TextAlign align, ImU32 colour) {
  for (const PlacedGlyph& g : layout.glyphs) Find(g.face, g.glyph, layout.pixels);  // before the upload
  const ImTextureID texture = Texture();
  list.PushTextureID(texture);  // one draw command for the whole text
  for (const TextLine& line : layout.lines) {
    // Rounded once for the line, which keeps the layout's spacing between glyphs: a start at 72.25
    // becomes 72.
    const float x = std::round(topLeft.x + LineStart(line, boxWidth, align));
    for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
      const PlacedGlyph& g = layout.glyphs[std::size_t(i)];
      const Slot* slot = Find(g.face, g.glyph, layout.pixels);
      // Skips glyphs that found no room or could not be rasterised, and those without pixels; the
      // rest of the line keeps its place.
      if (!slot || slot->size.x == 0.f) continue;
      const glm::vec2 at{x + g.origin.x + slot->offset.x,
                         std::round(topLeft.y + g.origin.y) + slot->offset.y};
      list.AddImage(texture, {at.x, at.y}, {at.x + slot->size.x, at.y + slot->size.y},
                    {slot->uv0.x, slot->uv0.y}, {slot->uv1.x, slot->uv1.y}, colour);
    }
  }
  list.PopTextureID();
}

}  // namespace app::client::text
