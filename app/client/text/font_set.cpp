/*
 * Finds the game's font families through fontconfig and opens each file twice, as a FreeType face
 * for outlines and a HarfBuzz font for shaping. A face's number is its position in the list of
 * opened faces, and the other calls take that number. For each script an order of faces to try is
 * worked out on first request and kept until another face is added.
 */
#include "app/client/text/font_set.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/core/log.h"

namespace app::client::text {
namespace {

struct Family {
  const char* name;
  std::vector<hb_script_t> preferred;
};

// The main face covers Latin, Cyrillic and Vietnamese; the Noto faces cover what it lacks, and are
// preferred for their scripts since their Arabic and Thai are the complete ones.
const std::vector<Family>& GameFamilies() {
  // The order here decides the face numbers and with them the fallback order, so the main face
  // must stay first.
  static const std::vector<Family> families{
      {"DejaVu Sans", {}},
      {"Noto Sans Arabic", {HB_SCRIPT_ARABIC}},
      {"Noto Sans Thai", {HB_SCRIPT_THAI}},
      {"Noto Sans CJK JP",
       {HB_SCRIPT_HAN, HB_SCRIPT_HIRAGANA, HB_SCRIPT_KATAKANA, HB_SCRIPT_HANGUL, HB_SCRIPT_BOPOMOFO}},
      {"Noto Sans", {}},
  };
  return families;
}

// A match can carry several family names, such as translated ones, so each is compared until the
// list runs out.
bool HasFamily(FcPattern* match, std::string_view family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (name && family == reinterpret_cast<const char*>(name)) return true;
  return false;
}

// The bold face of `family` as fontconfig knows it; nothing when fontconfig would only offer a
// substitute of another family.
bool FindFamily(FcConfig* config, const char* family, FontFile& out) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  // Both substitutions have to run before the match: they apply the configuration's rules and fill
  // in the properties the pattern leaves open.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  bool found = false;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    int index = 0;
    // FcFontMatch returns the nearest font it has, whatever its family, so a result alone does not
    // prove that the family is installed.
    if (HasFamily(match, family) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // The file string belongs to the match, so it is copied before the match is destroyed.
      out.path = reinterpret_cast<char*>(file);
      out.index = index;
      out.family = family;
      found = true;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

void FontSet::FaceDeleter::operator()(FT_FaceRec_* face) const {
  FT_Done_Face(face);
}
void FontSet::LibraryDeleter::operator()(FT_LibraryRec_* library) const {
  FT_Done_FreeType(library);
}

// When FreeType fails to start, library_ stays null; Add then refuses every file and the set stays
// empty.
FontSet::FontSet() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    engine::Log::Errorf("interface text: FreeType could not start; texts are not drawn");
    return;
  }
  library_.reset(library);
}

// Members go in reverse order of declaration, so the faces close before the library. Declaring
// library_ after faces_ would free the library first, and its faces with it, leaving FT_Done_Face
// to run on freed memory.
FontSet::~FontSet() = default;

int FontSet::LoadSystemFonts() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) {
    engine::Log::Warningf("interface text: fontconfig could not load its configuration; no fonts");
    return 0;
  }
  for (const Family& family : GameFamilies()) {
    FontFile file;
    if (!FindFamily(config, family.name, file)) {
      engine::Log::Warningf(
          "interface text: the font family \"{}\" is not installed; texts that need it "
          "show empty boxes",
          family.name);
      // A missing family leaves no hole in the numbering: without the Arabic face, the Thai one
      // becomes face 1.
      continue;
    }
    file.preferred = family.preferred;
    Add(file);
  }
  FcConfigDestroy(config);
  return size();
}

bool FontSet::Add(const FontFile& file) {
  if (!library_) return false;
  FT_Face outlines = nullptr;
  if (FT_New_Face(library_.get(), file.path.c_str(), file.index, &outlines) != 0 || !outlines) {
    engine::Log::Warningf("interface text: \"{}\" (face {}) is not a font FreeType can read; skipped",
                          engine::LogValue(file.path), file.index);
    return false;
  }
  Face face;
  // Owned from here on, so the early return below closes the FreeType face too.
  face.outlines.reset(outlines);
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.path.c_str());
  if (!blob) {
    engine::Log::Warningf("interface text: \"{}\" could not be read for shaping; skipped",
                          engine::LogValue(file.path));
    return false;
  }
  hb_face_t* shaperFace = hb_face_create(blob, unsigned(file.index));
  // The HarfBuzz face keeps its own reference to the blob, and the font one to the face, so
  // dropping the local references leaves the font as the sole owner.
  hb_blob_destroy(blob);
  face.font.reset(hb_font_create(shaperFace));
  hb_face_destroy(shaperFace);
  // Shaping works in font units; the layout scales the result to each text's size.
  face.unitsPerEm = int(std::max(1u, hb_face_get_upem(hb_font_get_face(face.font.get()))));
  hb_font_set_scale(face.font.get(), face.unitsPerEm, face.unitsPerEm);
  hb_font_extents_t extents{};
  // If the font gives no horizontal extents, the defaults of 800 and 200 stay.
  if (hb_font_get_h_extents(face.font.get(), &extents)) {
    face.ascent = int(extents.ascender);
    // HarfBuzz gives the descender as a negative number below the baseline: -236 is stored as 236.
    face.descent = int(-extents.descender);
  }
  face.file = file;
  faces_.push_back(std::move(face));
  // Orders worked out earlier lack the new face. Clearing them also ends the life of any reference
  // Candidates has handed out.
  candidates_.clear();
  engine::Log::Infof("interface text: face {} is \"{}\" ({})", size() - 1, file.family,
                     engine::LogValue(file.path));
  return true;
}

bool FontSet::HasGlyph(int face, char32_t c) const {
  hb_codepoint_t glyph = 0;
  // Glyph 0 is the font's "missing glyph" box, so it does not count as having the character.
  return hb_font_get_nominal_glyph(Shaper(face), hb_codepoint_t(c), &glyph) && glyph != 0;
}

// With all five families loaded, Thai gives 2, 0, 1, 3, 4, and a script no face prefers gives 0 to
// 4 in turn. The reference stays valid while other scripts are added to the map, until the next
// Add.
const std::vector<int>& FontSet::Candidates(hb_script_t script) const {
  if (auto known = candidates_.find(script); known != candidates_.end()) return known->second;
  std::vector<int> order;
  for (int i = 0; i < size(); ++i) {
    const auto& preferred = faces_[std::size_t(i)].file.preferred;
    if (std::find(preferred.begin(), preferred.end(), script) != preferred.end()) order.push_back(i);
  }
  for (int i = 0; i < size(); ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  return candidates_.emplace(script, std::move(order)).first->second;
}

}  // namespace app::client::text
