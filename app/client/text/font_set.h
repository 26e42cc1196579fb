#pragma once
// The faces interface texts are drawn with: a main face and its fallbacks, each open once for
// shaping (HarfBuzz) and rasterising (FreeType), and the rule that picks a face for a run of text.
#include <hb.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace app::client::text {

// One face of a font file (a collection such as a .ttc holds several).
struct FontFile {
  std::string path;
  int index = 0;
  std::string family;                  // for logs
  std::vector<hb_script_t> preferred;  // scripts this face is chosen for before the main face
};

class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The game's families found through fontconfig: DejaVu Sans first, then the Noto faces for
  // Arabic script, Thai and the CJK scripts. A family fontconfig does not have is skipped with a
  // warning. Returns the number of faces opened.
  int LoadSystemFonts();
  // Opens one face; false (with a warning) when the file is not a readable font.
  bool Add(const FontFile& file);

  int size() const { return int(faces_.size()); }
  bool empty() const { return faces_.empty(); }
  hb_font_t* Shaper(int face) const { return faces_[std::size_t(face)].font.get(); }
  FT_FaceRec_* Outlines(int face) const { return faces_[std::size_t(face)].outlines.get(); }
  const FontFile& File(int face) const { return faces_[std::size_t(face)].file; }
  int UnitsPerEm(int face) const { return faces_[std::size_t(face)].unitsPerEm; }
  // Ascent and descent (both positive) in font units.
  int Ascent(int face) const { return faces_[std::size_t(face)].ascent; }
  int Descent(int face) const { return faces_[std::size_t(face)].descent; }

  bool HasGlyph(int face, char32_t c) const;
  // The faces to try for text of `script`, best first: those that prefer the script, then every
  // face in loading order.
  const std::vector<int>& Candidates(hb_script_t script) const;

 private:
  struct FontDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
  };
  struct FaceDeleter {
    void operator()(FT_FaceRec_* face) const;
  };
  struct LibraryDeleter {
    void operator()(FT_LibraryRec_* library) const;
  };
  struct Face {
    FontFile file;
    std::unique_ptr<hb_font_t, FontDeleter> font;
    std::unique_ptr<FT_FaceRec_, FaceDeleter> outlines;
    int unitsPerEm = 1000, ascent = 800, descent = 200;
  };

  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library_;
  std::vector<Face> faces_;
  mutable std::map<hb_script_t, std::vector<int>> candidates_;  // built on demand
};

}  // namespace app::client::text
