#pragma once
// Text layout: a UTF-8 string at a pixel size becomes positioned glyphs of the font set, shaped per
// script run, in visual order for mixed right-to-left and left-to-right text, wrapped to a width.
// The cache keeps each string's layout while it is drawn, so unchanged texts are not shaped again.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "app/client/text/font_set.h"

namespace app::client::text {

struct PlacedGlyph {
  int face = 0;
  unsigned glyph = 0;  // the face's glyph index; 0 is its "missing" box, never drawn
  // The glyph's origin in pixels: x from the left end of its line, y down from the block's top.
  glm::vec2 origin{0.f};
  int cluster = 0;  // index of its first character in the decoded text
};

struct TextLine {
  int firstGlyph = 0, glyphCount = 0;
  float width = 0.f;  // without trailing spaces
};

struct LaidOutText {
  int pixels = 0;
  std::vector<PlacedGlyph> glyphs;  // line by line, left to right within a line
  std::vector<TextLine> lines;
  glm::vec2 size{0.f};            // widest line by the lines' total height
  bool rightToLeft = false;       // the first paragraph reads right to left
  std::vector<char32_t> missing;  // characters no face has a glyph for, each once
};

// The characters of a UTF-8 string; a byte that starts no valid sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// The BCP 47 tag of a language of the table ("ChineseTraditional" is "zh-Hant"); empty for a name
// the table does not have.
std::string_view LanguageTag(std::string_view tableLanguage);

// Lays `text` out at `pixels` (at least 1). Lines break at '\n' and, when `maxWidth` > 0, before a
// word (or a CJK character) that would pass it; a word wider than the whole width is cut between
// characters. `language` (a BCP 47 tag, or empty) picks a face's local forms: the same Han
// character is drawn the Japanese, Korean, Simplified or Traditional Chinese way.
LaidOutText LayOut(const FontSet& fonts, std::string_view text, int pixels, float maxWidth,
                   std::string_view language = {});

class TextLayoutCache {
 public:
  explicit TextLayoutCache(const FontSet& fonts) : fonts_(fonts) {}

  // The layout of `text`, made on the first request and reused while it keeps being asked for.
  // The reference holds until the next NextFrame().
  const LaidOutText& Get(std::string_view text, int pixels, float maxWidth, std::string_view language = {});
  // Ends a frame: layouts not asked for during the last kKeptFrames frames are dropped.
  void NextFrame();

  static constexpr int kKeptFrames = 120;
  int layoutsMade() const { return layoutsMade_; }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    LaidOutText layout;
    long lastFrame = 0;
  };
  const FontSet& fonts_;
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;  // reused to build lookup keys
  long frame_ = 0;
  int layoutsMade_ = 0;
};

}  // namespace app::client::text
