#include "app/client/text/text_layout.h"

#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace app::client::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One piece of a paragraph with a single direction level, script and face.
struct Run {
  int begin = 0, end = 0;
  int level = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
  int face = 0;
};

// A glyph as HarfBuzz gave it, scaled to pixels; runs keep their glyphs in visual order.
struct ShapedGlyph {
  unsigned glyph = 0;
  int cluster = 0;
  float advance = 0.f;
  glm::vec2 offset{0.f};  // x right, y up
};

struct ShapedRun {
  Run run;
  std::vector<ShapedGlyph> glyphs;
};

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

// Characters that select, join or steer but show nothing: they go with the face next to them.
bool IsInvisible(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0x2060;
}

bool IsCjk(hb_script_t script) {
  return script == HB_SCRIPT_HAN || script == HB_SCRIPT_HIRAGANA || script == HB_SCRIPT_KATAKANA ||
         script == HB_SCRIPT_BOPOMOFO;
}

// Closing punctuation a CJK line must not begin with.
bool ClosesCjk(char32_t c) {
  static constexpr std::u32string_view kClosing = U"、。，．！？：；」』）】〉》ー・…%)]}!?,.:;";
  return kClosing.find(c) != std::u32string_view::npos;
}

std::vector<int> BidiLevels(const std::u32string& text, bool& rightToLeft) {
  const int n = int(text.size());
  std::vector<int> levels(text.size(), 0);
  rightToLeft = false;
  if (n == 0) return levels;
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> raw(text.size());
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;  // the first strong character decides
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, raw.data()) == 0)
    return levels;  // left to right, as if nothing were special
  rightToLeft = FRIBIDI_IS_RTL(direction);
  for (int i = 0; i < n; ++i) levels[std::size_t(i)] = raw[std::size_t(i)];
  return levels;
}

// Each character's script; common and inherited ones (spaces, digits, marks) take their
// neighbour's so that they shape with it.
std::vector<hb_script_t> Scripts(const std::u32string& text) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_COMMON);
  hb_script_t last = HB_SCRIPT_INVALID;
  for (std::size_t i = 0; i < text.size(); ++i) {
    hb_script_t s = hb_unicode_script(unicode, hb_codepoint_t(text[i]));
    const bool neutral = s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
    if (!neutral) last = s;
    scripts[i] = neutral ? last : s;
  }
  hb_script_t next = HB_SCRIPT_LATIN;  // a text of neutral characters only
  for (std::size_t i = text.size(); i-- > 0;) {
    if (scripts[i] == HB_SCRIPT_INVALID)
      scripts[i] = next;
    else
      next = scripts[i];
  }
  return scripts;
}

bool IsMark(hb_unicode_funcs_t* unicode, char32_t c) {
  const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, hb_codepoint_t(c));
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsNeutral(hb_unicode_funcs_t* unicode, char32_t c) {
  const hb_script_t script = hb_unicode_script(unicode, hb_codepoint_t(c));
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED;
}

// Cuts a run where its face changes. Each letter takes the first face for its script that has it,
// so the letters of a word share the script's own face; marks and invisible characters stay with
// the letter before them, and spaces, digits and punctuation with the face before them while it
// has them (a bracket in an Arabic text does not move the text to another face).
void ChooseFaces(const FontSet& fonts, const std::u32string& text, const Run& run, std::vector<Run>& out) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  const std::vector<int>& candidates = fonts.Candidates(run.script);
  int previous = -1;
  for (int i = run.begin; i < run.end; ++i) {
    const char32_t c = text[std::size_t(i)];
    int face = previous;
    const bool staysWithPrevious =
        previous >= 0 &&
        (IsInvisible(c) || ((IsMark(unicode, c) || IsNeutral(unicode, c)) && fonts.HasGlyph(previous, c)));
    if (!staysWithPrevious) {
      face = candidates.front();  // draws nothing, and reports the character, when no face has it
      for (int candidate : candidates)
        if (fonts.HasGlyph(candidate, c)) {
          face = candidate;
          break;
        }
    }
    if (face != previous) {
      Run piece = run;
      piece.begin = i;
      piece.face = face;
      out.push_back(piece);
    }
    out.back().end = i + 1;
    previous = face;
  }
}

std::vector<Run> Itemise(const FontSet& fonts, const std::u32string& text, const std::vector<int>& levels) {
  const std::vector<hb_script_t> scripts = Scripts(text);
  std::vector<Run> runs;
  for (int i = 0, n = int(text.size()); i < n;) {
    Run run{i, i + 1, levels[std::size_t(i)], scripts[std::size_t(i)], 0};
    while (run.end < n && levels[std::size_t(run.end)] == run.level &&
           scripts[std::size_t(run.end)] == run.script)
      ++run.end;
    ChooseFaces(fonts, text, run, runs);
    i = run.end;
  }
  return runs;
}

struct BufferDeleter {
  void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

ShapedRun Shape(const FontSet& fonts, const std::u32string& text, const Run& run, int pixels,
                hb_language_t language, hb_buffer_t* buffer) {
  hb_buffer_clear_contents(buffer);
  // The whole paragraph goes in as context, so joining at the run's ends is right.
  hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(text.data()), int(text.size()),
                           unsigned(run.begin), run.end - run.begin);
  hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, run.script);
  if (language) hb_buffer_set_language(buffer, language);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(fonts.Shaper(run.face), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  const float scale = float(pixels) / float(fonts.UnitsPerEm(run.face));
  ShapedRun shaped{run, {}};
  shaped.glyphs.reserve(count);
  for (unsigned g = 0; g < count; ++g)
    shaped.glyphs.push_back({infos[g].codepoint,
                             int(infos[g].cluster),
                             float(positions[g].x_advance) * scale,
                             {float(positions[g].x_offset) * scale, float(positions[g].y_offset) * scale}});
  return shaped;
}

// Where a line may end before character i (0 < i < n).
bool MayBreakBefore(const std::u32string& text, const std::vector<hb_script_t>& scripts, int i) {
  const char32_t before = text[std::size_t(i - 1)], at = text[std::size_t(i)];
  if (IsSpace(at)) return false;
  if (IsSpace(before)) return true;
  if (ClosesCjk(at)) return false;
  return IsCjk(scripts[std::size_t(i - 1)]) || IsCjk(scripts[std::size_t(i)]);
}

// The ends of the lines (exclusive), wrapping at `maxWidth` when it is positive.
std::vector<int> LineEnds(const std::u32string& text, const std::vector<float>& advances,
                          const std::vector<bool>& clusterStart, float maxWidth) {
  const int n = int(text.size());
  std::vector<int> ends;
  if (maxWidth <= 0.f) {
    ends.push_back(n);
    return ends;
  }
  const std::vector<hb_script_t> scripts = Scripts(text);
  int start = 0, lastBreak = -1;
  float width = 0.f;
  for (int i = 0; i < n; ++i) {
    if (i > start && MayBreakBefore(text, scripts, i)) lastBreak = i;
    const float next = width + advances[std::size_t(i)];
    const bool overflows =
        next > maxWidth && !IsSpace(text[std::size_t(i)]) && advances[std::size_t(i)] > 0.f;
    if (overflows && i > start) {
      int end = lastBreak > start ? lastBreak : i;
      while (end > start + 1 && !clusterStart[std::size_t(end)]) --end;  // never inside a cluster
      ends.push_back(end);
      start = end;
      lastBreak = -1;
      width = 0.f;
      for (int k = start; k <= i; ++k) width += advances[std::size_t(k)];
      continue;
    }
    width = next;
  }
  ends.push_back(n);
  return ends;
}

// Rule L2 of the bidirectional algorithm on whole runs: from the highest level down to the lowest
// odd one, every stretch of runs at that level or above is reversed.
void ReorderRuns(std::vector<const ShapedRun*>& runs) {
  int highest = 0, lowestOdd = 1000;
  for (const ShapedRun* r : runs) {
    highest = std::max(highest, r->run.level);
    if (r->run.level % 2) lowestOdd = std::min(lowestOdd, r->run.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i]->run.level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < runs.size() && runs[j]->run.level >= level) ++j;
      std::reverse(runs.begin() + std::ptrdiff_t(i), runs.begin() + std::ptrdiff_t(j));
      i = j;
    }
  }
}

void AddMissing(LaidOutText& out, char32_t c) {
  if (std::find(out.missing.begin(), out.missing.end(), c) == out.missing.end()) out.missing.push_back(c);
}

// Characters [start, end) of a paragraph as one line below those in `out`: its runs in visual
// order, the trailing spaces left out, as tall as the tallest face it uses.
void PlaceLine(const FontSet& fonts, const std::u32string& text, const std::vector<ShapedRun>& shaped,
               int start, int end, int offset, int pixels, LaidOutText& out) {
  int visibleEnd = end;
  while (visibleEnd > start && IsSpace(text[std::size_t(visibleEnd - 1)])) --visibleEnd;
  std::vector<const ShapedRun*> runs;
  for (const ShapedRun& r : shaped)
    if (r.run.begin < visibleEnd && r.run.end > start) runs.push_back(&r);
  ReorderRuns(runs);

  float ascent = 0.f, descent = 0.f;
  auto measure = [&](int face) {
    const float scale = float(pixels) / float(fonts.UnitsPerEm(face));
    ascent = std::max(ascent, float(fonts.Ascent(face)) * scale);
    descent = std::max(descent, float(fonts.Descent(face)) * scale);
  };
  measure(0);
  for (const ShapedRun* r : runs) measure(r->run.face);
  const float baseline = out.size.y + ascent;

  TextLine line;
  line.firstGlyph = int(out.glyphs.size());
  float pen = 0.f;
  for (const ShapedRun* r : runs)
    for (const ShapedGlyph& g : r->glyphs) {
      if (g.cluster < start || g.cluster >= visibleEnd) continue;
      if (g.glyph != 0)
        out.glyphs.push_back(
            {r->run.face, g.glyph, {pen + g.offset.x, baseline - g.offset.y}, offset + g.cluster});
      pen += g.advance;
    }
  line.glyphCount = int(out.glyphs.size()) - line.firstGlyph;
  line.width = pen;
  out.lines.push_back(line);
  out.size.x = std::max(out.size.x, pen);
  out.size.y += ascent + descent;
}

// One paragraph (no '\n' inside), its lines added below those already in `out`.
// `offset` is the paragraph's first character in the whole text.
void LayOutParagraph(const FontSet& fonts, const std::u32string& text, int offset, int pixels, float maxWidth,
                     hb_language_t language, LaidOutText& out) {
  const bool first = offset == 0;
  bool rightToLeft = false;
  const std::vector<int> levels = BidiLevels(text, rightToLeft);
  if (first) out.rightToLeft = rightToLeft;
  std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
  std::vector<ShapedRun> shaped;
  for (const Run& run : Itemise(fonts, text, levels))
    shaped.push_back(Shape(fonts, text, run, pixels, language, buffer.get()));

  std::vector<float> advances(text.size(), 0.f);
  std::vector<bool> clusterStart(text.size() + 1, false);
  clusterStart[text.size()] = true;
  for (const ShapedRun& r : shaped)
    for (const ShapedGlyph& g : r.glyphs) {
      advances[std::size_t(g.cluster)] += g.advance;
      clusterStart[std::size_t(g.cluster)] = true;
      if (g.glyph == 0 && !IsInvisible(text[std::size_t(g.cluster)]))
        AddMissing(out, text[std::size_t(g.cluster)]);
    }

  int start = 0;
  for (int end : LineEnds(text, advances, clusterStart, maxWidth)) {
    PlaceLine(fonts, text, shaped, start, end, offset, pixels, out);
    start = end;
  }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    bool valid = length > 0 && i + std::size_t(length) <= n;
    for (int k = 1; valid && k < length; ++k) {
      valid = (s[i + std::size_t(k)] & 0xC0) == 0x80;
      c = (c << 6) | (s[i + std::size_t(k)] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && length > 1) valid = c >= kLeast[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    out.push_back(valid ? c : kReplacement);
    i += valid ? std::size_t(length) : 1;
  }
  return out;
}

std::string_view LanguageTag(std::string_view tableLanguage) {
  static constexpr std::pair<std::string_view, std::string_view> kTags[] = {{"English", "en"},
                                                                            {"Russian", "ru"},
                                                                            {"Spanish", "es"},
                                                                            {"Turkish", "tr"},
                                                                            {"Arabic", "ar"},
                                                                            {"French", "fr"},
                                                                            {"Indonesian", "id"},
                                                                            {"Ukrainian", "uk"},
                                                                            {"Vietnamese", "vi"},
                                                                            {"Thai", "th"},
                                                                            {"Portuguese", "pt"},
                                                                            {"Japanese", "ja"},
                                                                            {"Korean", "ko"},
                                                                            {"ChineseSimplified", "zh-Hans"},
                                                                            {"ChineseTraditional", "zh-Hant"},
                                                                            {"Persian", "fa"},
                                                                            {"Uzbek", "uz"},
                                                                            {"German", "de"}};
  for (const auto& [name, tag] : kTags)
    if (name == tableLanguage) return tag;
  return {};
}

LaidOutText LayOut(const FontSet& fonts, std::string_view text, int pixels, float maxWidth,
                   std::string_view language) {
  LaidOutText out;
  const hb_language_t tag =
      language.empty() ? nullptr : hb_language_from_string(language.data(), int(language.size()));
  out.pixels = std::max(1, pixels);
  if (fonts.empty()) return out;
  const std::u32string all = DecodeUtf8(text);
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = all.find(U'\n', begin);
    std::u32string paragraph =
        all.substr(begin, end == std::u32string::npos ? std::u32string::npos : end - begin);
    if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.pop_back();
    // Fonts have no glyphs for control characters; a tab or a stray control shows as a space.
    std::replace_if(
        paragraph.begin(), paragraph.end(), [](char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); },
        U' ');
    LayOutParagraph(fonts, paragraph, int(begin), out.pixels, maxWidth, tag, out);
    if (end == std::u32string::npos) break;
    begin = end + 1;
  }
  return out;
}

const LaidOutText& TextLayoutCache::Get(std::string_view text, int pixels, float maxWidth,
                                        std::string_view language) {
  key_.assign(text);
  key_ += '\0';
  key_ += language;
  key_ += ':';
  key_ += std::to_string(pixels);
  key_ += ':';
  key_ += std::to_string(maxWidth > 0.f ? long(std::lround(maxWidth)) : 0L);
  auto found = entries_.find(key_);
  if (found == entries_.end()) {
    found =
        entries_
            .emplace(
                key_,
                Entry{LayOut(fonts_, text, pixels, maxWidth > 0.f ? std::round(maxWidth) : 0.f, language), 0})
            .first;
    ++layoutsMade_;
  }
  found->second.lastFrame = frame_;
  return found->second.layout;
}

void TextLayoutCache::NextFrame() {
  ++frame_;
  std::erase_if(entries_, [&](const auto& entry) { return frame_ - entry.second.lastFrame > kKeptFrames; });
}

}  // namespace app::client::text
