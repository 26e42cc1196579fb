// The arena's screens as a player reads them: this test program runs itself again under a virtual X
// server; the child starts an arena visit, shows each screen in turn and draws its interface with
// the real painter at the smallest and largest windows, 4:3 and 21:9, over a light sky and a dark
// floor, saving a PNG with the rectangle and ink of every text. The parent checks that each text
// left ink on the window and stands out from what is behind it.
#include <GL/glew.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/client/interface_painter.h"
#include "app/client/screenshot.h"
#include "app/command_line.h"
#include "app/session.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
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

constexpr const char* kChildFolder = "OSSUARY_LEGIBILITY_FRAMES";  // set: this process is the child

struct Window {
  int width, height;
};
constexpr Window kWindows[] = {{640, 360}, {1280, 720}, {2560, 1440}, {1024, 768}, {2560, 1080}};

struct Backdrop {
  const char* name;
  unsigned char rgb[3];
};
constexpr Backdrop kBackdrops[] = {{"sky", {205, 222, 238}}, {"floor", {28, 24, 22}}};

struct ScreenCase {
  const char* name;
  std::vector<std::string_view> shown;  // below the canvas; every other screen is hidden
  std::vector<std::string_view> hidden = {};
};

const std::vector<ScreenCase>& Cases() {
  static const std::vector<ScreenCase> cases = {
      {"hud",
       {"GameUI/HealthBox", "GameUI/AmmoBox", "GameUI/PauseBtn", "GameUI/ReloadBtn", "GameUI/NextWeaponBtn",
        "GameUI/CurrentLevelCountText", "GameUI/HasKillSpiderCountText", "LowHealthUI", "TipsUI"}},
      {"offer", {"ChooseWeaponUI/ChooseWeaponRoot", "ChooseWeaponUI/CloseChooseWeaponBtn"}},
      {"pause", {"PauseUI"}},
      {"scope", {"ZoomUI"}},
      {"continue", {"ContinueUI"}},
      {"gameover", {"GameOverUI"}},
      {"passlevel", {"PassLevelUI"}},
  };
  return cases;
}

void ShowOnly(engine::World& world, const ScreenCase& c) {
  engine::ui::UiDriver driver(world);
  engine::Object& canvas = *driver.Find("Canvas");
  for (engine::Transform* child : canvas.transform().children()) child->object().SetActive(false);
  for (std::string_view path : c.shown) {
    engine::Object* o = driver.Find("Canvas/" + std::string(path));
    if (!o) continue;
    for (engine::Transform* up = &o->transform(); up && up != &canvas.transform(); up = up->parent())
      up->object().SetActive(true);
  }
}

// Relative luminance of an sRGB colour (components 0..1).
float Luminance(float r, float g, float b) {
  auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

// Every shown text: "left top width height inkLuminance path", image pixels with a top-left origin.
void WriteTextRects(const engine::Object& o, int windowHeight, std::ofstream& out) {
  if (!o.activeSelf()) return;
  const auto* text = o.GetComponent<engine::ui::Text>();
  const auto* rect = o.GetComponent<engine::ui::RectTransform>();
  if (text && rect && rect->laidOut() && !text->text().empty()) {
    const engine::ui::Rect& r = rect->screenRect();
    out << int(r.min.x) << ' ' << int(float(windowHeight) - r.max().y) << ' ' << int(r.size.x) << ' '
        << int(r.size.y) << ' ' << Luminance(text->color.r, text->color.g, text->color.b) << ' '
        << engine::ui::UiDriver::PathOf(o) << '\n';
  }
  for (const engine::Transform* child : o.transform().children())
    WriteTextRects(child->object(), windowHeight, out);
}

std::string ShotName(const ScreenCase& c, const Window& w, const Backdrop& b) {
  return std::string(c.name) + "-" + std::to_string(w.width) + "x" + std::to_string(w.height) + "-" + b.name;
}

int DrawScreens(const fs::path& folder) {
  engine::Application::SetContentPath(OSSUARY_CONTENT_DIR);
  RunOptions options;
  options.arena = "MazeWall";
  options.dataDir = (folder / "data").string();
  options.audio = false;
  Session session(options);
  if (!session.LoadArena()) return 20;
  engine::World& world = session.world();
  world.Step(1.f / 60.f);
  testsupport::PlayWithoutTheOfferScreen();
  game::XM_GameUI* ui = game::XM_GameUI::Instance.get();
  if (!ui) return 21;
  ui->hasAmmoCountText->SetText("888/888");
  ui->timeCountText_ContinueUI->SetText("10");
  ui->tipsText->SetText("Ammunition added to the rifle");
  // One window per size for all its pictures: opening one per picture runs the software driver dry.
  for (const Window& w : kWindows) {
    // The virtual display's GL sometimes refuses a first context; a second window gets one.
    std::unique_ptr<snapshot::GlWindow> window;
    for (int attempt = 0; attempt < 3 && (!window || window->status() != 0); ++attempt) {
      window.reset();
      window = std::make_unique<snapshot::GlWindow>("legibility", w.width, w.height);
    }
    snapshot::GlWindow& gl = *window;
    if (gl.status() != 0) return gl.status();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    int status = 13;
    {
      InterfacePainter painter;
      painter.LoadFonts();
      const bool platform = ImGui_ImplSDL2_InitForOpenGL(gl.window, gl.context);
      if (platform && ImGui_ImplOpenGL3_Init("#version 330 core")) {
        status = 0;
        for (const ScreenCase& c : Cases()) {
          ShowOnly(world, c);
          for (engine::ui::Canvas* canvas : engine::ui::Canvas::InDrawOrder(world))
            if (canvas->isRootCanvas()) canvas->Layout({float(w.width), float(w.height)});
          for (const Backdrop& b : kBackdrops) {
            const std::string name = ShotName(c, w, b);
            {
              std::ofstream rects(folder / (name + ".txt"));
              WriteTextRects(*world.Find("Canvas"), w.height, rects);
            }
            glViewport(0, 0, w.width, w.height);
            glClearColor(b.rgb[0] / 255.f, b.rgb[1] / 255.f, b.rgb[2] / 255.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            painter.PaintInterface(world, {float(w.width), float(w.height)});
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            glFinish();
            if (!SaveFramebufferPng((folder / (name + ".png")).string(), {w.width, w.height})) status = 14;
          }
        }
        ImGui_ImplOpenGL3_Shutdown();
      }
      if (platform) ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
    if (status != 0) return status;
  }
  engine::Application::SetPersistentDataPath({});
  return 0;
}

struct Shot {
  int width = 0, height = 0;
  std::vector<float> luminance;
  bool Load(const fs::path& file) {
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(
        stbi_load(file.c_str(), &width, &height, &channels, 3), stbi_image_free);
    if (!data) return false;
    luminance.resize(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < luminance.size(); ++i) {
      const unsigned char* p = data.get() + i * 3;
      luminance[i] = Luminance(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f);
    }
    return true;
  }
};

struct TextVerdict {
  int inkPixels = 0;
  float contrast = 0.f;  // between the ink and the median of the text's box
};

// What is behind a text is the median of its box (a caption's strokes cover far less than half
// of it); ink is a pixel nearer the text's colour than that.
TextVerdict Judge(const Shot& shot, int left, int top, int w, int h, float ink) {
  std::vector<float> box;
  for (int y = std::max(0, top); y < std::min(shot.height, top + h); ++y)
    for (int x = std::max(0, left); x < std::min(shot.width, left + w); ++x)
      box.push_back(shot.luminance[std::size_t(y) * std::size_t(shot.width) + std::size_t(x)]);
  TextVerdict verdict;
  if (box.empty()) return verdict;
  std::nth_element(box.begin(), box.begin() + std::ptrdiff_t(box.size() / 2), box.end());
  const float behind = box[box.size() / 2];
  for (float l : box) verdict.inkPixels += std::abs(l - ink) < std::abs(l - behind);
  verdict.contrast = (std::max(ink, behind) + 0.05f) / (std::min(ink, behind) + 0.05f);
  return verdict;
}

TEST(ClientScreenLegibility, EveryTextOfEveryScreenStandsOutAtEveryWindowSize) {
  if (const char* folder = std::getenv(kChildFolder)) {
    ASSERT_EQ(DrawScreens(folder), 0) << "the screens were not drawn";
    return;
  }
  if (snapshot::RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder dir("legibility");
  const fs::path log = dir.Path() / "child.log";
  const std::string command = snapshot::SelfUnderXvfb(std::string(kChildFolder) + "=" + dir.Path().string(),
                                                      "ClientScreenLegibility.*", log, "2560x1440");
  ASSERT_EQ(snapshot::RunShell(command), 0) << snapshot::ReadText(log);
  // Large interface text needs a contrast of 3 to its background to be read at a glance.
  constexpr float kMinContrast = 3.f;
  for (const ScreenCase& c : Cases())
    for (const Window& w : kWindows)
      for (const Backdrop& b : kBackdrops) {
        const std::string name = ShotName(c, w, b);
        Shot shot;
        ASSERT_TRUE(shot.Load(dir.Path() / (name + ".png"))) << name << "\n" << snapshot::ReadText(log);
        std::istringstream texts(snapshot::ReadText(dir.Path() / (name + ".txt")));
        int left = 0, top = 0, width = 0, height = 0, count = 0;
        float ink = 0.f;
        std::string path;
        while (texts >> left >> top >> width >> height >> ink >> path) {
          ++count;
          const TextVerdict verdict = Judge(shot, left, top, width, height, ink);
          EXPECT_GT(verdict.inkPixels, 8) << name << ": " << path << " left no ink on the window";
          EXPECT_GE(verdict.contrast, kMinContrast) << name << ": " << path << " does not stand out";
        }
        EXPECT_GT(count, 0) << name << ": the screen shows texts";
      }
}

}  // namespace
}  // namespace app::client
