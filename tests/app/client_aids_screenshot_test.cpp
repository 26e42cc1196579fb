// The aids on screen: this test program runs itself again under a virtual X server (the child draws
// a skeleton that has just spotted the player and struck at him, once with every aid on and once with
// all off) and reads the two PNGs back: with the aids on, the skeleton has its orange outline, the
// yellow spotted mark stands over its head and the caption's backing and text sit at the bottom;
// with them off, none of these is there.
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
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/client/aid_outline.h"
#include "app/client/aid_overlay.h"
#include "app/client/scene_items.h"
#include "app/client/scene_renderer.h"
#include "app/client/screenshot.h"
#include "app/client/view_math.h"
#include "engine/audio/clip.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/aids/aid_feed.h"
#include "game/options/aid_options.h"
#include "game/scenes/game_resources.h"
#include "sdk/localization/localization.h"
#include "tests/app/interface_snapshot.h"
#include "tests/support/temp_folder.h"

namespace app::client {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFolder = "OSSUARY_AID_FRAMES";  // set: this process is the child
constexpr int kWidth = 640, kHeight = 360;                  // the smallest window the aids must read in
const glm::vec3 kSky{0.5f, 0.6f, 0.7f};

// One frame of the skeleton with the aids as they are set now, saved to `png`.
int DrawFrame(const std::string& png) {
  snapshot::GlWindow gl("aids", kWidth, kHeight, /*depth=*/true);
  if (gl.status() != 0) return gl.status();
  engine::World world;
  game::RegisterGameResources();
  engine::Object& player = world.CreateObject("Player");
  player.SetTag("Player");
  player.transform().SetPosition({0.f, 0.f, -4.f});
  engine::Object& skeleton = world.Instantiate(*engine::Resources::Load(game::TemplateNames::Skeleton),
                                               {-0.6f, 0.f, 0.f}, engine::EulerToQuat({0.f, 180.f, 0.f}));
  for (int i = 0; i < 30; ++i) world.Step(1.f / 60.f);
  game::AidFeed& feed = game::AidFeed::Of(world);
  feed.NoteSpotted(skeleton);
  engine::AudioClip strike;
  strike.name = "skeleton_attack";
  feed.NoteSound(skeleton.transform(), strike);
  feed.NoteStrike(player, skeleton.transform().position() + glm::vec3(0.f, 1.2f, 0.f), {0.f, 1.2f, -4.f});
  world.Step(1.f / 60.f);  // a moment later: the mark past its pop

  AidCamera camera;
  camera.position = {0.f, 1.3f, -4.f};
  camera.forward = {0.f, 0.f, 1.f};
  camera.windowSize = {float(kWidth), float(kHeight)};
  const glm::mat4 view = ViewFromPose(camera.position, {1, 0, 0}, {0, 1, 0}, camera.forward);
  const glm::mat4 projection = Projection({60.f, float(kWidth) / float(kHeight), 0.05f, 100.f});
  camera.viewProjection = projection * view;
  std::vector<DrawItem> items;
  std::vector<engine::Object*> scratch;
  CollectDrawItems(world, items, scratch);
  SceneRenderer renderer;
  if (!renderer.Init()) return 13;
  SceneLook look;
  look.sky = kSky;
  renderer.Draw(items, view, projection, look, {kWidth, kHeight});

  int status = 13;
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  {
    AidOverlay aids;
    aids.LoadFonts();
    const bool platform = ImGui_ImplSDL2_InitForOpenGL(gl.window, gl.context);
    if (platform && ImGui_ImplOpenGL3_Init("#version 330 core")) {
      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      aids.Paint(world, camera);
      ImGui::Render();
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
      glFinish();
      glReadBuffer(GL_BACK);
      status = SaveFramebufferPng(png, {kWidth, kHeight}) ? 0 : 14;
      ImGui_ImplOpenGL3_Shutdown();
    }
    if (platform) ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext();
  return status;
}

int DrawBoth(const fs::path& folder) {
  if (!sdk::localization::Get().LoadTable("Localization")) return 15;
  for (game::Aid aid : game::kAllAids) game::SetAidEnabled(aid, true);
  if (int status = DrawFrame((folder / "on.png").string())) return status;
  for (game::Aid aid : game::kAllAids) game::SetAidEnabled(aid, false);
  return DrawFrame((folder / "off.png").string());
}

struct Picture {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};

  explicit Picture(const fs::path& file) {
    int channels = 0;
    rgb.reset(stbi_load(file.c_str(), &width, &height, &channels, 3));
  }
  glm::vec3 At(int x, int y) const {
    const unsigned char* p = rgb.get() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
  }
  // Pixels within `near` of `colour` in the rows from `top` to `bottom` (fractions of the height).
  int Count(glm::vec3 colour, float near, float top = 0.f, float bottom = 1.f) const {
    int count = 0;
    for (int y = int(top * float(height)); y < int(bottom * float(height)); ++y)
      for (int x = 0; x < width; ++x) count += glm::distance(At(x, y), colour) < near ? 1 : 0;
    return count;
  }
};

TEST(ClientAidsScreenshot, TheOutlineTheSpottedMarkAndTheCaptionShowOnlyWithTheAidsOn) {
  if (const char* folder = std::getenv(kChildFolder)) {
    ASSERT_EQ(DrawBoth(folder), 0) << "the frames were not drawn";
    return;
  }
  if (snapshot::RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder dir("aids");
  const fs::path log = dir.Path() / "child.log";
  const std::string command = snapshot::SelfUnderXvfb(std::string(kChildFolder) + "=" + dir.Path().string(),
                                                      "ClientAidsScreenshot.*", log);
  ASSERT_EQ(snapshot::RunShell(command), 0) << snapshot::ReadText(log);
  const Picture on(dir.Path() / "on.png"), off(dir.Path() / "off.png");
  ASSERT_TRUE(on.rgb && off.rgb) << snapshot::ReadText(log);
  ASSERT_EQ(on.width, kWidth);

  const glm::vec3 orange = OutlineColour(game::EnemyKind::Skeleton),
                  yellow{240 / 255.f, 228 / 255.f, 66 / 255.f}, captionText{1.f, 248 / 255.f, 230 / 255.f},
                  backing{12 / 255.f, 10 / 255.f, 9 / 255.f};
  struct Check {
    const char* what;
    glm::vec3 colour;
    float near, top, bottom;
    int atLeast;
  };
  const Check checks[] = {
      {"the skeleton's orange outline", orange, 0.12f, 0.f, 1.f, 150},
      {"the spotted mark over its head", yellow, 0.1f, 0.f, 0.5f, 150},
      {"the caption's backing at the bottom", backing * (175.f / 255.f) + kSky * (80.f / 255.f), 0.1f, 0.75f,
       1.f, 800},
      {"the caption's text", captionText, 0.15f, 0.75f, 1.f, 40},
  };
  for (const Check& c : checks) {
    EXPECT_GE(on.Count(c.colour, c.near, c.top, c.bottom), c.atLeast) << c.what << " with the aids on";
    EXPECT_LT(off.Count(c.colour, c.near, c.top, c.bottom), c.atLeast / 10) << c.what << " with the aids off";
  }
  if (const char* keep = std::getenv("OSSUARY_KEEP_AID_SHOT")) {
    fs::copy_file(dir.Path() / "on.png", fs::path(keep) / "aids_on.png",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(dir.Path() / "off.png", fs::path(keep) / "aids_off.png",
                  fs::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace app::client
