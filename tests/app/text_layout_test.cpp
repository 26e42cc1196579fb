// Text layout on the system's fonts: right-to-left order and joining in Arabic, mixed directions,
// Thai marks stacked on their base, CJK from its own face, wrapping, the UTF-8 reader, the layout
// cache and the atlas's packing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/client/text/glyph_atlas.h"
#include "app/client/text/text_layout.h"
#include "tests/app/text_fixture.h"

namespace app::client::text {
namespace {

using testing::FaceOf;
using testing::SystemFonts;

constexpr int kPixels = 32;

const PlacedGlyph* GlyphOfCluster(const LaidOutText& layout, int cluster) {
  for (const PlacedGlyph& g : layout.glyphs)
    if (g.cluster == cluster) return &g;
  return nullptr;
}

std::vector<int> SortedClusters(const LaidOutText& layout, int first, int count) {
  std::vector<int> clusters;
  for (int i = first; i < first + count; ++i) clusters.push_back(layout.glyphs[std::size_t(i)].cluster);
  std::sort(clusters.begin(), clusters.end());
  clusters.erase(std::unique(clusters.begin(), clusters.end()), clusters.end());
  return clusters;
}

// The characters each line shows, in logical order, without spaces.
std::vector<std::u32string> LineTexts(const LaidOutText& layout, const std::u32string& text) {
  const std::vector<int> all = SortedClusters(layout, 0, int(layout.glyphs.size()));
  std::vector<std::u32string> lines;
  for (const TextLine& line : layout.lines) {
    std::u32string shown;
    for (int cluster : SortedClusters(layout, line.firstGlyph, line.glyphCount)) {
      auto next = std::upper_bound(all.begin(), all.end(), cluster);
      const std::size_t end = next == all.end() ? text.size() : std::size_t(*next);
      for (std::size_t c = std::size_t(cluster); c < end && text[c] != U' ' && text[c] != U'\n'; ++c)
        shown += text[c];
    }
    lines.push_back(shown);
  }
  return lines;
}

TEST(TextLayout, TheGameFontsAreInstalled) {
  const FontSet& fonts = SystemFonts();
  for (const char* family : {"DejaVu Sans", "Noto Sans Arabic", "Noto Sans Thai", "Noto Sans CJK JP"})
    EXPECT_GE(FaceOf(fonts, family), 0) << family << " is missing: the launcher's package list installs it";
}

TEST(TextLayout, ArabicReadsRightToLeftInJoinedForms) {
  const FontSet& fonts = SystemFonts();
  const std::string word = "خروج";  // kha, ra, waw, jim
  const LaidOutText layout = LayOut(fonts, word, kPixels, 0.f);
  EXPECT_TRUE(layout.rightToLeft);
  EXPECT_TRUE(layout.missing.empty());
  ASSERT_EQ(layout.glyphs.size(), 4u);
  for (const PlacedGlyph& g : layout.glyphs) EXPECT_EQ(g.face, FaceOf(fonts, "Noto Sans Arabic"));
  // Left to right on screen the glyphs come last character first.
  for (std::size_t i = 0; i + 1 < layout.glyphs.size(); ++i)
    EXPECT_GT(layout.glyphs[i].cluster, layout.glyphs[i + 1].cluster);
  EXPECT_GT(GlyphOfCluster(layout, 0)->origin.x, GlyphOfCluster(layout, 3)->origin.x);
  // Kha at the start of a word takes its initial form, not the one it has alone.
  const LaidOutText alone = LayOut(fonts, "خ", kPixels, 0.f);
  ASSERT_EQ(alone.glyphs.size(), 1u);
  EXPECT_NE(GlyphOfCluster(layout, 0)->glyph, alone.glyphs[0].glyph);
}

TEST(TextLayout, MixedDirectionsKeepEachRunInItsOwnOrder) {
  const FontSet& fonts = SystemFonts();
  struct Case {
    const char* text;
    bool rightToLeft;
    int latinFirst, arabicFirst;  // first character of each run
  };
  const Case cases[] = {
      {"خروج AK47", true, 5, 0},   // an Arabic paragraph: the Latin run stands on the left
      {"Exit خروج", false, 0, 5},  // a Latin paragraph: the Arabic run on the right
  };
  for (const Case& c : cases) {
    const LaidOutText layout = LayOut(fonts, c.text, kPixels, 0.f);
    EXPECT_EQ(layout.rightToLeft, c.rightToLeft) << c.text;
    float latinRight = -1e9f, arabicLeft = 1e9f;
    for (const PlacedGlyph& g : layout.glyphs) {
      const bool latin = g.cluster >= c.latinFirst && g.cluster < c.latinFirst + 4;
      if (latin)
        latinRight = std::max(latinRight, g.origin.x);
      else
        arabicLeft = std::min(arabicLeft, g.origin.x);
    }
    EXPECT_LT(latinRight, arabicLeft) << c.text << ": the Latin word lies left of the Arabic one";
    // Inside the runs: Latin left to right, Arabic right to left.
    EXPECT_LT(GlyphOfCluster(layout, c.latinFirst)->origin.x,
              GlyphOfCluster(layout, c.latinFirst + 1)->origin.x)
        << c.text;
    EXPECT_GT(GlyphOfCluster(layout, c.arabicFirst)->origin.x,
              GlyphOfCluster(layout, c.arabicFirst + 1)->origin.x)
        << c.text;
  }
}

TEST(TextLayout, ThaiMarksStackOverTheirBase) {
  const FontSet& fonts = SystemFonts();
  const int thai = FaceOf(fonts, "Noto Sans Thai");
  const LaidOutText base = LayOut(fonts, "ท", kPixels, 0.f);
  const LaidOutText toneOnly = LayOut(fonts, "ท่", kPixels, 0.f);  // tone mark right on the base
  const LaidOutText stacked = LayOut(fonts, "ที่", kPixels, 0.f);   // vowel above, the tone mark over it
  ASSERT_EQ(stacked.glyphs.size(), 3u);
  for (const PlacedGlyph& g : stacked.glyphs) EXPECT_EQ(g.face, thai);
  EXPECT_TRUE(stacked.missing.empty());
  // The marks take no room of their own: the cluster is as wide as its base.
  EXPECT_FLOAT_EQ(stacked.size.x, base.size.x);
  EXPECT_FLOAT_EQ(toneOnly.size.x, base.size.x);
  // Over a vowel the tone mark's ink stands higher (smaller y) than straight on the base.
  ASSERT_EQ(toneOnly.glyphs.size(), 2u);
  auto inkTop = [&](const PlacedGlyph& g) {
    hb_glyph_extents_t extents{};
    hb_font_get_glyph_extents(fonts.Shaper(g.face), g.glyph, &extents);
    return g.origin.y - float(extents.y_bearing) * float(kPixels) / float(fonts.UnitsPerEm(g.face));
  };
  EXPECT_LT(inkTop(stacked.glyphs[2]), inkTop(toneOnly.glyphs[1]) - 2.f);
  EXPECT_LT(inkTop(stacked.glyphs[2]), inkTop(stacked.glyphs[1])) << "the tone mark sits over the vowel";
}

TEST(TextLayout, LettersComeFromTheFaceOfTheirScript) {
  const FontSet& fonts = SystemFonts();
  struct Case {
    const char* text;
    const char* family;  // of every letter and mark
  };
  const Case cases[] = {
      {"終了", "Noto Sans CJK JP"},
      {"武器を選ぶ", "Noto Sans CJK JP"},
      {"나가기", "Noto Sans CJK JP"},
      {"تم اجتياز المستوى ({0}/12)!", "Noto Sans Arabic"},  // brackets the Arabic face lacks
      {"ادامه بده", "Noto Sans Arabic"},
      {"ผ่านด่าน ({0}/12)!", "Noto Sans Thai"},
      {"Zurück", "DejaVu Sans"},
      {"Выход", "DejaVu Sans"},
      {"Quay lại", "DejaVu Sans"},
  };
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  for (const Case& c : cases) {
    const std::u32string chars = DecodeUtf8(c.text);
    const LaidOutText layout = LayOut(fonts, c.text, kPixels, 0.f);
    EXPECT_TRUE(layout.missing.empty()) << c.text;
    for (const PlacedGlyph& g : layout.glyphs) {
      const hb_script_t script = hb_unicode_script(unicode, chars[std::size_t(g.cluster)]);
      if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED) continue;
      EXPECT_EQ(fonts.File(g.face).family, c.family) << c.text << " at " << g.cluster;
    }
  }
}

TEST(TextLayout, HanCharactersTakeTheFormsOfTheLanguageInForce) {
  const FontSet& fonts = SystemFonts();
  auto glyphOf = [&](const char* text, const char* language) {
    const LaidOutText layout = LayOut(fonts, text, kPixels, 0.f, LanguageTag(language));
    return layout.glyphs.size() == 1 ? layout.glyphs[0].glyph : 0u;
  };
  // The same character drawn two ways: the language in force chooses.
  struct Case {
    const char* text;
    const char* one;
    const char* other;
  };
  const Case cases[] = {{"骨", "Japanese", "ChineseSimplified"},
                        {"骨", "ChineseSimplified", "ChineseTraditional"},
                        {"直", "Japanese", "ChineseSimplified"}};
  for (const Case& c : cases) {
    EXPECT_NE(glyphOf(c.text, c.one), 0u) << c.text;
    EXPECT_NE(glyphOf(c.text, c.one), glyphOf(c.text, c.other))
        << c.text << " in " << c.one << " and " << c.other;
  }
  EXPECT_EQ(LanguageTag("ChineseTraditional"), "zh-Hant");
  EXPECT_EQ(LanguageTag("Klingon"), "");
}

TEST(TextLayout, ACharacterNoFaceHasIsReportedAndNotDrawn) {
  const LaidOutText layout = LayOut(SystemFonts(), "A\U0010FFFDB", kPixels, 0.f);
  EXPECT_EQ(layout.missing, std::vector<char32_t>{0x10FFFD});
  ASSERT_EQ(layout.glyphs.size(), 2u);
  EXPECT_EQ(layout.glyphs[0].cluster, 0);
  EXPECT_EQ(layout.glyphs[1].cluster, 2);
  // A control character is no missing glyph: it shows as a space.
  const LaidOutText tabbed = LayOut(SystemFonts(), "A\tB\x7f", kPixels, 0.f);
  EXPECT_TRUE(tabbed.missing.empty());
  EXPECT_EQ(tabbed.lines.size(), 1u);
  EXPECT_GT(tabbed.size.x, LayOut(SystemFonts(), "AB", kPixels, 0.f).size.x);
}

TEST(TextLayout, LinesWrapAtTheWidthBetweenWordsOrCharacters) {
  const FontSet& fonts = SystemFonts();
  auto width = [&](const char* text) { return LayOut(fonts, text, kPixels, 0.f).size.x; };
  struct Case {
    const char* text;
    float maxWidth;
    std::vector<std::u32string> lines;
  };
  const Case cases[] = {
      {"Next level please", width("Next level") + 1.f, {U"Nextlevel", U"please"}},
      {"Next level please", width("please") + 1.f, {U"Next", U"level", U"please"}},
      {"Next level please", 0.f, {U"Nextlevelplease"}},                // no width: one line
      {"Next\nlevel", 0.f, {U"Next", U"level"}},                       // a line break always breaks
      {"Headshot", width("Head") + 1.f, {U"Head", U"shot"}},           // a word wider than the box is cut
      {"武器を選ぶ", width("武器") + 1.f, {U"武器", U"を選", U"ぶ"}},  // CJK breaks between characters
      {"終了。", width("終了") + 1.f, {U"終", U"了。"}},               // but not before closing punctuation
      {"ที่ที่", width("ที่") + 1.f, {U"ที่", U"ที่"}},                          // a Thai cluster stays whole
  };
  for (const Case& c : cases) {
    const LaidOutText layout = LayOut(fonts, c.text, kPixels, c.maxWidth);
    EXPECT_EQ(LineTexts(layout, DecodeUtf8(c.text)), c.lines) << c.text << " at " << c.maxWidth;
    if (c.maxWidth <= 0.f) continue;
    for (const TextLine& line : layout.lines) EXPECT_LE(line.width, c.maxWidth) << c.text;
  }
}

TEST(TextLayout, WrappedArabicLinesEachReadRightToLeft) {
  const FontSet& fonts = SystemFonts();
  const std::string text = "المستوى التالي";  // "next level": two words
  const float first = LayOut(fonts, "المستوى", kPixels, 0.f).size.x;
  const LaidOutText layout = LayOut(fonts, text, kPixels, first + 1.f);
  ASSERT_EQ(layout.lines.size(), 2u);
  // The first line holds the first word, its first letter rightmost.
  const TextLine& line = layout.lines[0];
  int rightmost = -1;
  float x = -1e9f;
  for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
    EXPECT_LT(layout.glyphs[std::size_t(i)].cluster, 7);
    if (layout.glyphs[std::size_t(i)].origin.x > x) {
      x = layout.glyphs[std::size_t(i)].origin.x;
      rightmost = layout.glyphs[std::size_t(i)].cluster;
    }
  }
  EXPECT_EQ(rightmost, 0);
}

TEST(TextLayout, Utf8ReaderReplacesWhatIsNotACharacter) {
  struct Case {
    std::string bytes;
    std::u32string chars;
  };
  const Case cases[] = {
      {"Zurück", U"Zurück"},
      {"\xC3", U"\uFFFD"},                                // cut short
      {"a\xC3z", U"a\uFFFDz"},                            // a lead byte without its follower
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // an overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate half
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF0\x9F\x92\x80", U"\U0001F480"},                // four bytes
      {"\x80", U"\uFFFD"},                                // a stray follower
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.chars) << c.bytes;
}

TEST(TextLayoutCache, UnchangedTextsAreNotShapedAgainAndUnusedOnesAreDropped) {
  TextLayoutCache cache(SystemFonts());
  const LaidOutText& first = cache.Get("Level 1", 24, 200.f);
  const LaidOutText& again = cache.Get("Level 1", 24, 200.f);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(cache.layoutsMade(), 1);
  cache.Get("Level 1", 30, 200.f);        // another size is another layout
  cache.Get("Level 1", 24, 120.f);        // and so is another width
  cache.Get("Level 1", 24, 200.f, "ja");  // and another language
  EXPECT_EQ(cache.layoutsMade(), 4);
  for (int frame = 0; frame <= TextLayoutCache::kKeptFrames; ++frame) {
    cache.NextFrame();
    cache.Get("Level 1", 24, 200.f);  // still shown every frame
  }
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.layoutsMade(), 4);
}

TEST(ShelfPacker, PlacesRectanglesApartInsideTheSquareUntilItIsFull) {
  ShelfPacker packer(256);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> side(1, 40);
  struct Placed {
    glm::ivec2 at, size;
  };
  std::vector<Placed> placed;
  for (int i = 0; i < 2000; ++i) {
    const glm::ivec2 size{side(random), side(random)};
    glm::ivec2 at{0};
    if (!packer.Place(size.x, size.y, at)) continue;
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.x <= 256 && at.y + size.y <= 256);
    for (const Placed& other : placed) {
      const bool apart = at.x >= other.at.x + other.size.x || other.at.x >= at.x + size.x ||
                         at.y >= other.at.y + other.size.y || other.at.y >= at.y + size.y;
      ASSERT_TRUE(apart) << "rectangle " << placed.size() << " overlaps another";
    }
    placed.push_back({at, size});
  }
  EXPECT_GT(placed.size(), 50u);
  glm::ivec2 at{0};
  EXPECT_FALSE(packer.Place(40, 40, at)) << "the square is full by now";
  EXPECT_FALSE(packer.Place(300, 2, at)) << "wider than the square";
  packer.Reset(256);
  EXPECT_TRUE(packer.Place(40, 40, at));
  EXPECT_EQ(at, glm::ivec2(0, 0));
}

}  // namespace
}  // namespace app::client::text
