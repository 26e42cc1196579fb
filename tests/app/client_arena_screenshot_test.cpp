// The shipped arenas on screen: this test program runs itself again under a virtual X server (the
// child builds each arena's blocks, crates and decorations and draws them from the first player
// spawn) and reads the PNGs back: every arena, the night one too, is bright enough to read and
// shows light and shade rather than one flat tone.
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
#include <optional>
#include <string>
#include <vector>

#include "app/client/arena_palette.h"
#include "app/client/scene_items.h"
#include "app/client/scene_renderer.h"
#include "app/client/screenshot.h"
#include "app/client/view_math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/layout/arena_file.h"
#include "game/scenes/arena_block.h"
#include "game/scenes/game_resources.h"
#include "tests/app/interface_snapshot.h"
#include "tests/support/temp_folder.h"

namespace app::client {
namespace {

namespace fs = std::filesystem;

// One test body plays two roles, chosen by an environment variable. When the variable is set, the
// process draws and writes PNGs into the folder it names; otherwise it starts itself with the
// variable set, waits, and measures the files. The two sides share that folder, the kArenas list
// and the file naming, so a change to the names in DrawArenas must be repeated where the test
// loads them. In the child an arena goes from layout file to world, to a list of draw items, to
// the renderer's back buffer, to a PNG.
constexpr const char* kChildFolder = "OSSUARY_ARENA_FRAMES";  // set: this process is the child
constexpr int kWidth = 640, kHeight = 360;
constexpr const char* kArenas[] = {"MazeWall", "Bridge", "Center", "Cemetery"};

void AddBlock(engine::World& world, const game::ArenaBox& box) {
  engine::Object& o = world.CreateObject(box.name.empty() ? "Box" : box.name);
  // Layout boxes turn about the vertical axis alone, so pitch and roll stay zero.
  o.transform().SetPositionAndRotation(box.centre, engine::EulerToQuat({0.f, box.yawDegrees, 0.f}));
  auto& block = o.AddComponent<game::ArenaBlock>();
  block.size = box.size;
  block.colour = box.colour;
}

// The arena's static pieces, its doors shut, and a crate on every other crate point.
void BuildArena(engine::World& world, const game::ArenaLayout& layout) {
  for (const game::ArenaBox& box : layout.boxes) AddBlock(world, box);
  for (const game::ArenaDoor& door : layout.doors) AddBlock(world, door.box);
  for (const game::ArenaPlatform& platform : layout.platforms) AddBlock(world, platform.box);
  for (const game::ArenaCylinder& c : layout.cylinders) {
    engine::Object& o = world.CreateObject(c.name.empty() ? "Cylinder" : c.name);
    o.transform().SetPosition(c.centre);
    auto& block = o.AddComponent<game::ArenaBlock>();
    block.shape = c.shape == game::ArenaCylinderShape::Cone ? game::ArenaBlock::Shape::Cone
                                                            : game::ArenaBlock::Shape::Cylinder;
    // The block takes full extents while the layout gives a radius, hence the doubling: radius 1.5
    // and height 4 become {3, 4, 3}.
    block.size = {2.f * c.radius, c.height, 2.f * c.radius};
    block.colour = c.colour;
  }
  for (std::size_t i = 0; i < layout.cratePoints.size(); ++i) {
    // With six points, 0 and 4 get the bullet crate, 2 gets the null crate, and 1, 3 and 5 stay
    // empty. Both kinds are thus drawn as soon as there are three points.
    const std::string_view kind =
        i % 4 == 0 ? game::TemplateNames::CrateGetBullet : game::TemplateNames::CrateNull;
    if (i % 2 == 0) world.CreateObject(std::string(kind)).transform().SetPosition(layout.cratePoints[i]);
  }
}

// From the first spawn at eye height, looking along its yaw a little downwards; and from high over
// the south edge, looking across the whole arena.
struct View {
  // Ends the file name: "" gives Bridge.png, which the test measures, and "-overview" gives
  // Bridge-overview.png, which it does not open.
  const char* suffix;
  glm::vec3 position;
  glm::vec3 euler;
};

// Returns 0 once every frame is saved. Otherwise it returns the window's own status, 13 if the
// renderer did not start, 15 if a layout did not load or has no player spawn, or 14 if a PNG was
// not written. The first arena to fail ends the run.
int DrawArenas(const fs::path& folder) {
  snapshot::GlWindow gl("arenas", kWidth, kHeight, /*depth=*/true);
  int status = gl.status();
  SceneRenderer renderer;
  if (status == 0 && !renderer.Init()) status = 13;
  for (const char* arena : kArenas) {
    if (status != 0) break;
    std::optional<game::ArenaLayout> layout =
        game::LoadArenaLayout(game::ArenaFilePath(OSSUARY_CONTENT_DIR, arena));
    // The spawn check has to come before front() below, which is undefined on an empty list.
    if (!layout || layout->playerSpawns.empty()) {
      status = 15;
      break;
    }
    // A new world for each arena keeps the previous arena's blocks out of the next picture.
    engine::World world;
    BuildArena(world, *layout);
    std::vector<DrawItem> items;
    std::vector<engine::Object*> scratch;
    // Collected once, before the cameras are created, so both views draw the same items.
    CollectDrawItems(world, items, scratch);
    AppendPropItems(*layout, items);
    const game::ArenaSpawn& spawn = layout->playerSpawns.front();
    // The overview camera is 40 up and 60 back from the origin, pitched down 35 degrees. Its
    // centre line meets the ground 40 / tan(35) = 57 ahead, near z = -3, so the middle of the
    // arena sits mid-frame.
    const View views[] = {{"", spawn.position + glm::vec3(0.f, 1.6f, 0.f), {6.f, spawn.yawDegrees, 0.f}},
                          {"-overview", {0.f, 40.f, -60.f}, {35.f, 0.f, 0.f}}};
    for (const View& v : views) {
      engine::Object& camera = world.CreateObject("Camera");
      camera.transform().SetPositionAndRotation(v.position, engine::EulerToQuat(v.euler));
      renderer.Draw(items, ViewFromTransform(camera.transform()),
                    Projection({60.f, float(kWidth) / float(kHeight), 0.05f, 300.f}),
                    LookOfArena(layout->colours), {kWidth, kHeight});
      glFinish();
      // The picture is read from the back buffer because the frame has not been swapped to the
      // front.
      glReadBuffer(GL_BACK);
      if (!SaveFramebufferPng((folder / (std::string(arena) + v.suffix + ".png")).string(),
                              {kWidth, kHeight}))
        status = 14;
    }
  }
  return status;
}

using snapshot::RunShell;

using snapshot::ReadText;

TEST(ClientArenaScreenshot, EveryArenaReadsWithLightAndShade) {
  // This branch must come first: a child that went past it would start another child.
  if (const char* folder = std::getenv(kChildFolder)) {
    ASSERT_EQ(DrawArenas(folder), 0) << "the arenas were not drawn";
    return;
  }
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder dir("arenas");
  const fs::path log = dir.Path() / "child.log";
  const std::string command = snapshot::SelfUnderXvfb(std::string(kChildFolder) + "=" + dir.Path().string(),
                                                      "ClientArenaScreenshot.*", log);
  ASSERT_EQ(RunShell(command), 0) << ReadText(log);
  for (const char* arena : kArenas) {
    SCOPED_TRACE(arena);
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgb(
        stbi_load((dir.Path() / (std::string(arena) + ".png")).c_str(), &width, &height, &channels, 3),
        stbi_image_free);
    ASSERT_TRUE(rgb) << ReadText(log);
    std::vector<float> luminance;
    for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i) {
      const unsigned char* p = rgb.get() + i * 3;
      // Weighted brightness from 0 to 1; green counts most, so a pure green pixel gives 0.7152.
      luminance.push_back((0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.f);
    }
    std::sort(luminance.begin(), luminance.end());
    // Picks the value below which the given fraction of the sorted pixels lies. For 640 x 360
    // there are 230400 values, so 0.5 reads index 115199, and even a fraction of 1 stays inside
    // the list.
    const auto at = [&](float fraction) {
      return luminance[std::size_t(fraction * float(luminance.size() - 1))];
    };
    EXPECT_GT(at(0.5f), 0.2f) << "the view is too dark to read";
    // The 10% and 90% points are compared rather than the darkest and brightest pixels, so a few
    // stray pixels cannot make a flat picture pass.
    EXPECT_GT(at(0.9f) - at(0.1f), 0.08f) << "the view is one flat tone";
  }
}

}  // namespace
}  // namespace app::client
