// Interface texts on screen in the languages with the hardest scripts: this test program runs itself
// again under a virtual X server with LANG set to Arabic, Japanese and Thai. The child lays out a
// panel of the table's texts in the system language, draws it with the interface painter and saves
// a PNG; the parent checks that every text left ink in its row, that no glyph was missing, and that
// the text reads from the right side in Arabic: a text's first word, drawn alone at the same
// alignment, covers the same columns as that word does in the whole text.
#include <GL/glew.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <gtest/gtest.h>
#include <hb.h>
#include <imgui.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/client/interface_painter.h"
#include "app/client/screenshot.h"
#include "app/client/text/text_layout.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/localization/text_table.h"
#include "tests/app/interface_snapshot.h"
#include "tests/support/temp_folder.h"

namespace app::client {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFolder = "OSSUARY_TEXT_FRAMES";  // set: this process is the child
constexpr int kWidth = 960, kHeight = 540;
constexpr int kRowTop = 16, kRowPitch = 58, kRowHeight = 50, kRowLeft = 20, kRowWidth = 920;
constexpr unsigned char kBackground[3] = {40, 40, 60};

// The panel: texts of several screens, then the direction probe (a whole text and its first word).
constexpr const char* kPanelKeys[] = {"Hud.SkeletonKills", "Offer.FreePicks", "Pause.LookSensitivity",
                                      "Level.PassLevel",   "Win.Message",     "Hud.LowHealth"};
constexpr const char* kProbeKey = "Continue.Message";
constexpr int kProbeRow = std::size(kPanelKeys), kPrefixRow = kProbeRow + 1;

bool ReadsRightToLeft(const std::string& language) {
  return language == "Arabic" || language == "Persian";
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text's first word; a text without spaces gives its first character with its marks.
std::string FirstWord(const std::string& text) {
  if (auto space = text.find(' '); space != std::string::npos) return text.substr(0, space);
  const std::u32string chars = text::DecodeUtf8(text);
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::size_t end = 1;
  while (end < chars.size()) {
    const hb_unicode_general_category_t c = hb_unicode_general_category(unicode, chars[end]);
    if (c != HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK && c != HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK)
      break;
    ++end;
  }
  // Back to UTF-8: count the bytes of the first `end` characters.
  std::size_t bytes = 0;
  for (std::size_t n = 0; n < end && bytes < text.size(); ++n) {
    ++bytes;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
  }
  return text.substr(0, bytes);
}

void AddRow(engine::World& world, engine::Object& canvas, int row, const std::string& shown,
            engine::ui::TextAlign align, int fontSize) {
  engine::Object& o = world.CreateObject("Row" + std::to_string(row), &canvas.transform());
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  rect.anchorMin = rect.anchorMax = {0.f, 1.f};
  rect.pivot = {0.f, 1.f};
  rect.sizeDelta = {float(kRowWidth), float(kRowHeight)};
  rect.SetAnchoredPosition({float(kRowLeft), -float(kRowTop + row * kRowPitch)});
  auto& text = o.AddComponent<engine::ui::Text>();
  text.SetText(shown);
  text.alignment = align;
  text.fontSize = fontSize;
  text.color = {1.f, 1.f, 1.f, 1.f};
}

// The child's panel, drawn once and saved; returns a non-zero status where it failed.
int DrawPanel(const fs::path& folder) {
  const std::string language = engine::Application::SystemLanguage();
  std::vector<sdk::localization::TableProblem> problems;
  const auto table = sdk::localization::TextTable::Parse(
      ReadText(fs::path(OSSUARY_CONTENT_DIR) / "localization/Localization.csv"), problems);
  if (!table) return 20;
  std::ofstream(folder / "language.txt") << language;

  engine::World world;
  engine::Object& canvasObject = world.CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
  canvasObject.AddComponent<engine::ui::RectTransform>();
  const engine::ui::TextAlign aligns[] = {engine::ui::TextAlign::Left, engine::ui::TextAlign::Center,
                                          engine::ui::TextAlign::Right};
  int row = 0;
  for (const char* key : kPanelKeys) {
    AddRow(world, canvasObject, row, std::string(table->Text(key, language)), aligns[row % 3], 28);
    ++row;
  }
  const std::string probe(table->Text(kProbeKey, language));
  const auto start = ReadsRightToLeft(language) ? engine::ui::TextAlign::Right : engine::ui::TextAlign::Left;
  AddRow(world, canvasObject, kProbeRow, probe, start, 32);
  AddRow(world, canvasObject, kPrefixRow, FirstWord(probe), start, 32);
  canvas.Layout({float(kWidth), float(kHeight)});

  return snapshot::PaintInterfaceToPng(world, "texts", kWidth, kHeight, kBackground,
                                       (folder / "panel.png").string());
}

using snapshot::RunShell;

struct Image : snapshot::RgbImage {
  // Per column of a row's band, the pixels bright enough to be the white text (not its shadow).
  std::vector<int> InkColumns(int row) const {
    std::vector<int> columns(std::size_t(width), 0);
    const int top = kRowTop + row * kRowPitch;
    for (int y = std::max(0, top - 8); y < std::min(height, top + kRowHeight + 8); ++y)
      for (int x = 0; x < width; ++x) {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        columns[std::size_t(x)] += rgb[i] > 160 && rgb[i + 1] > 160 && rgb[i + 2] > 160;
      }
    return columns;
  }
};

struct Span {
  int first = -1, last = -1, ink = 0;
};
Span InkSpan(const std::vector<int>& columns) {
  Span s;
  for (int x = 0; x < int(columns.size()); ++x) {
    if (!columns[std::size_t(x)]) continue;
    if (s.first < 0) s.first = x;
    s.last = x;
    s.ink += columns[std::size_t(x)];
  }
  return s;
}

TEST(ClientTextScreenshot, ArabicJapaneseAndThaiTextsAreDrawnWholeAndInReadingOrder) {
  if (const char* folder = std::getenv(kChildFolder)) {
    ASSERT_EQ(DrawPanel(folder), 0) << "the panel was not drawn";
    return;
  }
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder dir("texts");
  for (const snapshot::ScriptLocale& c : snapshot::kScriptLocales) {
    const fs::path folder = dir.Path() / c.language, log = folder / "child.log";
    fs::create_directories(folder);
    const std::string command = snapshot::SelfUnderXvfb(
        std::string(kChildFolder) + "=" + folder.string() + snapshot::LocaleEnvironment(c.locale),
        "ClientTextScreenshot.*", log);
    ASSERT_EQ(RunShell(command), 0) << c.language << "\n" << ReadText(log);
    EXPECT_EQ(ReadText(folder / "language.txt"), c.language) << "LANG " << c.locale;
    EXPECT_EQ(ReadText(log).find("no font has a glyph"), std::string::npos) << ReadText(log);
    Image panel;
    ASSERT_TRUE(panel.Load(folder / "panel.png")) << ReadText(log);
    ASSERT_EQ(panel.width, kWidth);
    for (int row = 0; row <= kPrefixRow; ++row)
      EXPECT_GT(InkSpan(panel.InkColumns(row)).ink, 150)
          << c.language << ": row " << row << " shows its text";

    // The first word alone lies at the reading start of the whole text, where the word is in it.
    const std::vector<int> whole = panel.InkColumns(kProbeRow), word = panel.InkColumns(kPrefixRow);
    const Span w = InkSpan(whole), p = InkSpan(word);
    ASSERT_GE(p.first, 0) << c.language;
    const bool rightToLeft = ReadsRightToLeft(c.language);
    EXPECT_NEAR(rightToLeft ? p.last : p.first, rightToLeft ? w.last : w.first, 2) << c.language;
    EXPECT_LT(p.last - p.first, (w.last - w.first) / 2) << c.language << ": the word is a small part";
    int difference = 0;
    for (int x = p.first; x <= p.last; ++x)
      difference += std::abs(whole[std::size_t(x)] - word[std::size_t(x)]);
    EXPECT_LT(difference, p.ink / 4) << c.language << ": the whole text shows its first word at its start";
  }
}

}  // namespace
}  // namespace app::client
