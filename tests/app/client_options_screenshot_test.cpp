// The pause screen and the options screen it opens, drawn by the real painter: this test program
// runs itself again under a virtual X server at the smallest window, a 4:3 one and a 21:9 one. The
// child starts an arena as the client does, opens the pause menu, then Options, and saves each
// screen with the rectangle of every text it shows; the parent checks that every text is on the
// screen, tall enough to read and left ink where it stands.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/session.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/level/xm_game_ui.h"
#include "tests/app/interface_snapshot.h"
#include "tests/support/no_offer_screen.h"
#include "tests/support/temp_folder.h"

namespace app::client {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFolder = "OSSUARY_OPTIONS_FRAMES";  // set: this process is the child
constexpr const char* kChildSize = "OSSUARY_OPTIONS_SIZE";      // "WxH" of the child's window
constexpr unsigned char kBackground[3] = {60, 70, 80};
// The smallest text a player reads: rectangles of at least this many pixels in height.
constexpr int kLegibleTextHeight = 10;

// Every shown text under `o`: "left top width height name" in image pixels (top-left origin).
void WriteTextRects(engine::Object& o, int imageHeight, std::ofstream& out) {
  if (!o.activeSelf()) return;
  const auto* text = o.GetComponent<engine::ui::Text>();
  const auto* rect = o.GetComponent<engine::ui::RectTransform>();
  if (text && rect && rect->laidOut() && !text->text().empty()) {
    const engine::ui::Rect& r = rect->screenRect();
    out << int(r.min.x) << ' ' << int(float(imageHeight) - r.min.y - r.size.y) << ' ' << int(r.size.x) << ' '
        << int(r.size.y) << ' ' << o.transform().parent()->object().name() << '/' << o.name() << '\n';
  }
  for (engine::Transform* child : o.transform().children()) WriteTextRects(child->object(), imageHeight, out);
}

int Snapshot(engine::World& world, std::string_view screen, int width, int height, const fs::path& folder) {
  engine::ui::UiDriver driver(world);
  driver.events().screenSize = {float(width), float(height)};
  driver.events().LayoutAll();
  world.Step(1.f / 60.f);  // the options screen fits itself to the laid-out canvas
  driver.events().LayoutAll();
  engine::Object* root = driver.FindByName(screen);
  if (!root) return 30;
  {
    std::ofstream rects(folder / (std::string(screen) + ".txt"));
    WriteTextRects(*root, height, rects);
  }
  return snapshot::PaintInterfaceToPng(world, "options", width, height, kBackground,
                                       (folder / (std::string(screen) + ".png")).string());
}

// The child: an arena started as the client starts it, its pause menu, then its options screen.
int DrawScreens(const fs::path& folder, int width, int height) {
  RunOptions options;
  options.arena = "Center";
  options.audio = false;
  options.dataDir = (folder / "data").string();
  engine::Application::SetContentPath(OSSUARY_CONTENT_DIR);
  Session session(options);
  if (!session.Start()) return 20;
  engine::World& world = session.world();
  for (int i = 0; i < 30; ++i) world.Step(1.f / 60.f);
  testsupport::PlayWithoutTheOfferScreen();
  game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
  if (!ui) return 21;
  ui->OpenPauseMenu();
  for (int i = 0; i < 70; ++i) world.Step(1.f / 60.f);
  if (!ui->pauseUI->activeInHierarchy()) return 22;
  if (int status = Snapshot(world, "PauseUI", width, height, folder)) return status;
  ui->OnClickPauseUIOptionsBtn();
  world.Step(1.f / 60.f);
  return Snapshot(world, "OptionsUI", width, height, folder);
}

using Image = snapshot::RgbImage;

TEST(ClientOptionsScreenshot, ThePauseAndOptionsScreensAreWholeAndLegibleFrom640x360To21By9) {
  if (const char* folder = std::getenv(kChildFolder)) {
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(std::getenv(kChildSize), "%dx%d", &width, &height), 2);
    ASSERT_EQ(DrawScreens(folder, width, height), 0) << "the screens were not drawn";
    return;
  }
  if (snapshot::RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  struct Case {
    const char* size;
    int width, height;
  };
  const Case cases[] = {{"640x360", 640, 360}, {"800x600", 800, 600}, {"1260x540", 1260, 540}};
  testsupport::TempFolder dir("options-shots");
  for (const Case& c : cases) {
    const fs::path folder = dir.Path() / c.size, log = folder / "child.log";
    fs::create_directories(folder);
    const std::string command =
        snapshot::SelfUnderXvfb(std::string(kChildFolder) + "=" + folder.string() + " " + kChildSize + "=" +
                                    c.size + " LANG=C LC_ALL=",
                                "ClientOptionsScreenshot.*", log);
    ASSERT_EQ(snapshot::RunShell(command), 0) << c.size << "\n" << snapshot::ReadText(log);
    for (const char* screen : {"PauseUI", "OptionsUI"}) {
      Image shot;
      ASSERT_TRUE(shot.Load(folder / (std::string(screen) + ".png"))) << snapshot::ReadText(log);
      ASSERT_EQ(shot.width, c.width);
      std::istringstream texts(snapshot::ReadText(folder / (std::string(screen) + ".txt")));
      int left = 0, top = 0, w = 0, h = 0, count = 0;
      std::string name;
      while (texts >> left >> top >> w >> h >> name) {
        ++count;
        const std::string where = std::string(c.size) + " " + screen + ": " + name;
        EXPECT_GE(left, 0) << where << " is on the screen";
        EXPECT_GE(top, 0) << where << " is on the screen";
        EXPECT_LE(left + w, c.width) << where << " is on the screen";
        EXPECT_LE(top + h, c.height) << where << " is on the screen";
        EXPECT_GE(h, kLegibleTextHeight) << where << " is tall enough to read";
        EXPECT_GT(shot.LightInkIn(left - 2, top - 2, w + 4, h + 4), 8) << where << " shows";
      }
      EXPECT_GE(count, std::string_view(screen) == "PauseUI" ? 6 : 25) << c.size << " " << screen;
    }
  }
}

}  // namespace
}  // namespace app::client
