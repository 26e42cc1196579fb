// The rigged enemies on screen: this test program runs itself again under a virtual X server (the
// child draws a line-up of a skeleton with spear, shield and helmet, a magic skeleton with dagger
// and wooden shield, and a spider in each of its three looks) and reads the PNG back: every enemy
// stands in its own column of the frame, and the three spiders do not share one colour.
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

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

#include "app/client/scene_items.h"
#include "app/client/scene_renderer.h"
#include "app/client/screenshot.h"
#include "app/client/view_math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/scenes/game_resources.h"
#include "tests/app/interface_snapshot.h"
#include "tests/support/temp_folder.h"

namespace app::client {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFolder = "OSSUARY_RIG_FRAMES";  // set: this process is the child
constexpr int kWidth = 960, kHeight = 540;
constexpr float kColumns[] = {-3.2f, -1.6f, 0.f, 1.6f, 3.2f};  // metres across, one enemy each
const glm::vec3 kSky{0.5f, 0.6f, 0.7f};

// The line-up, facing the camera, after a second of their idle clips.
void BuildLineUp(engine::World& world) {
  game::RegisterGameResources();
  const auto place = [&](std::string_view name, float x, std::vector<std::string_view> shown) {
    engine::Object& enemy = world.Instantiate(*engine::Resources::Load(name), {x, 0.f, 0.f},
                                              engine::EulerToQuat({0.f, 180.f, 0.f}));
    // Enabled again, as the pool hands an enemy out: its look and pieces are switched then, so the
    // line-up sets its own afterwards.
    enemy.SetActive(false);
    enemy.SetActive(true);
    engine::Transform& model = *enemy.transform().Find("Model");
    for (std::string_view child :
         {"Look0", "Look1", "Look2", "WoodenShield", "BronzeShield", "Helmet", "Dagger", "Spear"}) {
      if (engine::Transform* at = model.Find(child))
        at->object().SetActive(std::find(shown.begin(), shown.end(), child) != shown.end());
    }
  };
  place(game::TemplateNames::Skeleton, kColumns[0], {"Spear", "BronzeShield", "Helmet"});
  place(game::TemplateNames::MagicSkeleton, kColumns[1], {"Dagger", "WoodenShield"});
  place(game::TemplateNames::Spider, kColumns[2], {"Look0"});
  place(game::TemplateNames::Spider, kColumns[3], {"Look1"});
  place(game::TemplateNames::Spider, kColumns[4], {"Look2"});
  for (int i = 0; i < 60; ++i) world.Step(1.f / 60.f);
}

int DrawLineUp(const fs::path& folder) {
  snapshot::GlWindow gl("rigs", kWidth, kHeight, /*depth=*/true);
  int status = gl.status();
  if (status == 0) {
    SceneRenderer renderer;
    engine::World world;
    BuildLineUp(world);
    engine::Object& camera = world.CreateObject("Camera");
    camera.transform().SetPositionAndRotation({0.f, 1.f, -4.2f}, engine::EulerToQuat({8.f, 0.f, 0.f}));
    std::vector<DrawItem> items;
    std::vector<engine::Object*> scratch;
    CollectDrawItems(world, items, scratch);
    SceneLook look;
    look.sky = kSky;
    status = !renderer.Init() ? 13 : 0;
    if (status == 0) {
      renderer.Draw(items, ViewFromTransform(camera.transform()),
                    Projection({60.f, float(kWidth) / float(kHeight), 0.05f, 100.f}), look,
                    {kWidth, kHeight});
      glFinish();
      glReadBuffer(GL_BACK);
      status = SaveFramebufferPng((folder / "rigs.png").string(), {kWidth, kHeight}) ? 0 : 14;
    }
  }
  return status;
}

using snapshot::RunShell;

using snapshot::ReadText;

TEST(ClientRigScreenshot, EachEnemyIsDrawnInItsColumnAndTheSpiderLooksDiffer) {
  if (const char* folder = std::getenv(kChildFolder)) {
    ASSERT_EQ(DrawLineUp(folder), 0) << "the line-up was not drawn";
    return;
  }
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder dir("rigs");
  const fs::path log = dir.Path() / "child.log";
  const std::string command = snapshot::SelfUnderXvfb(std::string(kChildFolder) + "=" + dir.Path().string(),
                                                      "ClientRigScreenshot.*", log);
  ASSERT_EQ(RunShell(command), 0) << ReadText(log);
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgb(
      stbi_load((dir.Path() / "rigs.png").c_str(), &width, &height, &channels, 3), stbi_image_free);
  ASSERT_TRUE(rgb) << ReadText(log);
  ASSERT_EQ(width, kWidth);
  // Per column: how many pixels differ from the sky, and their mean colour. The columns are a fifth
  // of the frame each, as the enemies stand 1.6 m apart 4.2 m away.
  struct Column {
    int drawn = 0;
    glm::vec3 sum{0.f};
  } columns[5];
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = rgb.get() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
      const glm::vec3 c{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
      if (glm::distance(c, kSky) < 0.08f) continue;
      Column& column = columns[std::min(4, x * 5 / width)];
      ++column.drawn;
      column.sum += c;
    }
  for (int i = 0; i < 5; ++i) EXPECT_GT(columns[i].drawn, 2000) << "column " << i << " is empty";
  const auto mean = [&](int i) { return columns[i].sum / float(std::max(columns[i].drawn, 1)); };
  for (int a = 2; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b)
      EXPECT_GT(glm::distance(mean(a), mean(b)), 0.08f)
          << "spiders " << a - 2 << " and " << b - 2 << " look alike";
  if (const char* keep = std::getenv("OSSUARY_KEEP_RIG_SHOT")) fs::copy_file(dir.Path() / "rigs.png", keep);
}

}  // namespace
}  // namespace app::client
