// The first-person gun on screen: this test program runs itself again under a virtual X server
// (the child branch draws a small armed scene twice, without and with the gun, right after a shot)
// and reads both PNGs back: what the gun adds lies in the lower right of the frame, and the muzzle
// flash is among it. A third frame adds the crosshair and the HUD's two boxes in their corners.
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
#include <string>
#include <vector>

#include "app/client/combat_overlay.h"
#include "app/client/gun_view.h"
#include "app/client/interface_painter.h"
#include "app/client/scene_items.h"
#include "app/client/scene_renderer.h"
#include "app/client/screenshot.h"
#include "app/client/view_math.h"
#include "tests/app/gun_scene.h"
#include "tests/app/interface_snapshot.h"
#include "tests/support/temp_folder.h"

namespace app::client {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFolder = "OSSUARY_GUN_FRAMES";  // set: this process is the child
constexpr int kWidth = 960, kHeight = 540;

using Image = snapshot::RgbImage;

// Draws the scene into the window's back buffer and saves it. The gun, when asked for, is drawn
// over the world through its own depth range, as the client does.
bool SaveFrame(SceneRenderer& renderer, guntest::GunScene& scene, const GunView& view, bool withGun,
               const fs::path& file) {
  std::vector<DrawItem> items;
  std::vector<engine::Object*> scratch;
  CollectDrawItems(scene.world, items, scratch);
  view.AppendImpactItems(items);
  SceneLook look;
  look.pointLightPosition = view.muzzleLight().position;
  look.pointLightColour = view.muzzleLight().colour;
  const float aspect = float(kWidth) / float(kHeight);
  renderer.Draw(items, ViewFromTransform(scene.mainCamera.transform()),
                Projection({60.f, aspect, 0.05f, 500.f}), look, {kWidth, kHeight});
  if (withGun) renderer.DrawOver(view.gunItems(), view.gunView(), Projection(view.gunLens(aspect)), look);
  glFinish();
  glReadBuffer(GL_BACK);
  return SaveFramebufferPng(file.string(), {kWidth, kHeight});
}

// The combat overlay (crosshair, HUD) painted with Dear ImGui over what the back buffer holds.
bool SaveOverlayFrame(SDL_Window* window, SDL_GLContext context, const GunView& view, const fs::path& file) {
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  InterfacePainter painter;
  painter.LoadFonts();
  const bool platform = ImGui_ImplSDL2_InitForOpenGL(window, context);
  const bool renderer = platform && ImGui_ImplOpenGL3_Init("#version 330 core");
  bool saved = false;
  if (renderer) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    PaintCombatOverlay(view.hud(), {float(kWidth), float(kHeight)}, /*aiming=*/true);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glFinish();
    saved = SaveFramebufferPng(file.string(), {kWidth, kHeight});
    ImGui_ImplOpenGL3_Shutdown();
  }
  if (platform) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  return saved;
}

// The child's work: a window, the armed scene with the rifle drawn and fired once, two frames.
int DrawGunFrames(const fs::path& folder) {
  snapshot::GlWindow gl("guns", kWidth, kHeight, /*depth=*/true);
  int status = gl.status();
  if (status == 0) {
    SceneRenderer renderer;
    guntest::GunScene scene(/*wallAhead=*/7.f);
    scene.AddBlock({0.f, -0.05f, 10.f}, {30.f, 0.1f, 30.f}, {0.42f, 0.36f, 0.28f});  // the floor
    scene.AddBlock({-3.5f, 1.5f, 4.f}, {1.f, 3.f, 1.f}, {0.5f, 0.46f, 0.42f});       // a pillar on the left
    scene.pivot.transform().SetLocalRotation(engine::EulerToQuat({6.f, 0.f, 0.f}));  // looking a little down
    GunView view;
    scene.Arm();
    framework::Input::PressNextWeapon();
    // The client looks once per drawn frame: the pistol goes down, the rifle comes up.
    for (int frame = 0; frame < 60; ++frame) {
      scene.Step();
      view.Update(scene.world);
    }
    scene.Fire();
    view.Update(scene.world);
    status = !renderer.Init()                                                     ? 13
             : !view.gunVisible()                                                 ? 14
             : !SaveFrame(renderer, scene, view, false, folder / "world.png")     ? 15
             : !SaveFrame(renderer, scene, view, true, folder / "gun.png")        ? 16
             : !SaveOverlayFrame(gl.window, gl.context, view, folder / "hud.png") ? 17
                                                                                  : 0;
  }
  return status;
}

using snapshot::RunShell;

using snapshot::ReadText;

TEST(ClientGunScreenshot, TheGunIsDrawnInTheLowerRightWithItsMuzzleFlash) {
  if (const char* folder = std::getenv(kChildFolder)) {
    const int status = DrawGunFrames(folder);
    ASSERT_EQ(status, 0) << "the gun frames were not drawn";
    return;
  }
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder dir("guns");
  const fs::path log = dir.Path() / "child.log";
  const std::string command = snapshot::SelfUnderXvfb(std::string(kChildFolder) + "=" + dir.Path().string(),
                                                      "ClientGunScreenshot.*", log);
  ASSERT_EQ(RunShell(command), 0) << ReadText(log);
  Image world, gun;
  ASSERT_TRUE(world.Load(dir.Path() / "world.png")) << ReadText(log);
  ASSERT_TRUE(gun.Load(dir.Path() / "gun.png")) << ReadText(log);
  ASSERT_EQ(gun.width, kWidth);
  ASSERT_EQ(gun.height, kHeight);
  int changed = 0, lowerRight = 0, flash = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = (std::size_t(y) * kWidth + std::size_t(x)) * 3;
      const int d = std::abs(gun.rgb[i] - world.rgb[i]) + std::abs(gun.rgb[i + 1] - world.rgb[i + 1]) +
                    std::abs(gun.rgb[i + 2] - world.rgb[i + 2]);
      if (d <= 12) continue;
      ++changed;
      lowerRight += x >= kWidth / 2 && y >= kHeight / 2;  // rows are top first
      flash += gun.rgb[i] >= 235 && gun.rgb[i + 1] >= 180 && gun.rgb[i + 2] >= 80 && gun.rgb[i + 2] <= 235;
    }
  EXPECT_GT(changed, kWidth * kHeight / 40) << "the gun covers a fair part of the view";
  EXPECT_GT(lowerRight, changed * 95 / 100) << "and lies in the lower right";
  EXPECT_GT(flash, 40) << "the flash shines at the muzzle";

  Image hud;
  ASSERT_TRUE(hud.Load(dir.Path() / "hud.png")) << ReadText(log);
  // Pixels the overlay changed inside a box of the frame (fractions of its size).
  auto overlaid = [&](float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = int(y0 * kHeight); y < int(y1 * kHeight); ++y)
      for (int x = int(x0 * kWidth); x < int(x1 * kWidth); ++x) {
        const std::size_t i = (std::size_t(y) * kWidth + std::size_t(x)) * 3;
        n += std::abs(hud.rgb[i] - gun.rgb[i]) + std::abs(hud.rgb[i + 1] - gun.rgb[i + 1]) > 24;
      }
    return n;
  };
  EXPECT_GT(overlaid(0.45f, 0.45f, 0.55f, 0.55f), 50) << "the crosshair";
  EXPECT_GT(overlaid(0.8f, 0.7f, 1.f, 1.f), 3000) << "the ammunition box";
  EXPECT_GT(overlaid(0.f, 0.7f, 0.2f, 1.f), 3000) << "the health box";
  EXPECT_EQ(overlaid(0.f, 0.f, 1.f, 0.4f), 0) << "nothing over the top of the view";
}

}  // namespace
}  // namespace app::client
