// The home screen drawn in the languages with the hardest scripts: this test program runs itself
// again under a virtual X server with LANG set to Arabic, Japanese and Thai. The child builds the
// "Home" scene as the game does, in the system language, draws its interface at the smallest
// supported screen size and saves a PNG with the screen rectangle of every text it shows; the parent
// checks that no glyph was missing and that every text left ink inside its rectangle.
#include <GL/glew.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/client/interface_painter.h"
#include "app/client/screenshot.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/frontend/languages.h"
#include "game/scenes/home_scene.h"
#include "game/state/xm_data.h"
#include "sdk/localization/localization.h"
#include "tests/app/interface_snapshot.h"
#include "tests/support/temp_folder.h"

namespace app::client {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFolder = "OSSUARY_HOME_FRAMES";  // set: this process is the child
constexpr int kWidth = 640, kHeight = 360;                   // the smallest screen the layout serves
constexpr unsigned char kBackground[3] = {20, 20, 30};

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every shown text of the interface: "left top width height" in image pixels (top-left origin).
void WriteTextRects(engine::Object& o, std::ofstream& out) {
  if (!o.activeSelf()) return;
  const auto* text = o.GetComponent<engine::ui::Text>();
  const auto* rect = o.GetComponent<engine::ui::RectTransform>();
  if (text && rect && rect->laidOut() && !text->text().empty()) {
    const engine::ui::Rect& r = rect->screenRect();
    out << int(r.min.x) << ' ' << int(float(kHeight) - r.min.y - r.size.y) << ' ' << int(r.size.x) << ' '
        << int(r.size.y) << ' ' << o.name() << '/' << o.transform().parent()->object().name() << '\n';
  }
  for (engine::Transform* child : o.transform().children()) WriteTextRects(child->object(), out);
}

// The child's home screen, drawn once and saved; returns a non-zero status where it failed.
int DrawHome(const fs::path& folder) {
  engine::Application::SetContentPath(OSSUARY_CONTENT_DIR);
  engine::Application::SetPersistentDataPath(folder / "data");
  engine::World world;
  const game::Languages language = game::ApplyStartUpLanguage();
  std::ofstream(folder / "language.txt") << game::LanguageName(language);
  if (!sdk::localization::Get().HasText("Home.Play")) return 20;
  game::RegisterHomeScene();
  game::GameData.isFirstLogin = false;  // a later visit: the menu shows at once
  if (!world.LoadSceneNow(game::kHomeScene)) return 21;
  world.Step(1.f / 60.f);
  engine::ui::UiDriver driver(world);
  driver.events().screenSize = {float(kWidth), float(kHeight)};
  driver.events().LayoutAll();
  {
    std::ofstream rects(folder / "texts.txt");
    WriteTextRects(*world.Find("Canvas"), rects);
  }

  return snapshot::PaintInterfaceToPng(world, "home", kWidth, kHeight, kBackground,
                                       (folder / "home.png").string());
}

using snapshot::RunShell;

using Image = snapshot::RgbImage;

TEST(ClientHomeScreenshot, TheHomeMenuShowsEveryTextWholeInArabicJapaneseAndThai) {
  if (const char* folder = std::getenv(kChildFolder)) {
    ASSERT_EQ(DrawHome(folder), 0) << "the home screen was not drawn";
    return;
  }
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder dir("home-shots");
  for (const snapshot::ScriptLocale& c : snapshot::kScriptLocales) {
    const fs::path folder = dir.Path() / c.language, log = folder / "child.log";
    fs::create_directories(folder);
    const std::string command = snapshot::SelfUnderXvfb(
        std::string(kChildFolder) + "=" + folder.string() + snapshot::LocaleEnvironment(c.locale),
        "ClientHomeScreenshot.*", log);
    ASSERT_EQ(RunShell(command), 0) << c.language << "\n" << ReadText(log);
    EXPECT_EQ(ReadText(folder / "language.txt"), c.language) << "LANG " << c.locale;
    EXPECT_EQ(ReadText(log).find("no font has a glyph"), std::string::npos) << ReadText(log);
    Image shot;
    ASSERT_TRUE(shot.Load(folder / "home.png")) << ReadText(log);
    ASSERT_EQ(shot.width, kWidth);
    std::istringstream texts(ReadText(folder / "texts.txt"));
    int left = 0, top = 0, w = 0, h = 0, count = 0;
    std::string name;
    while (texts >> left >> top >> w >> h >> name) {
      ++count;
      EXPECT_GT(shot.LightInkIn(left - 2, top - 2, w + 4, h + 4), 12)
          << c.language << ": " << name << " shows";
      EXPECT_GE(left, 0) << c.language << ": " << name << " is on the screen";
      EXPECT_LE(left + w, kWidth) << c.language << ": " << name << " is on the screen";
    }
    EXPECT_GE(count, 10) << c.language << ": the menu's buttons and entries";
  }
}

}  // namespace
}  // namespace app::client
