// A trailer panel on screen: this test program runs itself again under a virtual X server, where
// the child builds the video panels, plays a trailer of red pictures made with FFmpeg through the
// decoding source, draws the interface with the painter and saves a PNG, beside an image that shows
// the trailer still. The parent checks that the trailer's rectangle holds the decoded picture, the
// still its play mark on a dark ground, and the rest of the window the background.
#include <GL/glew.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/client/interface_painter.h"
#include "app/client/screenshot.h"
#include "app/client/video/decoding_video_source.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/services/my_video_ad.h"
#include "tests/app/interface_snapshot.h"
#include "tests/app/trailer_fixture.h"
#include "tests/support/temp_folder.h"

namespace app::client {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFolder = "OSSUARY_VIDEO_FRAMES";  // set: this process is the child
constexpr int kWidth = 960, kHeight = 600;
constexpr unsigned char kBackground[3] = {40, 40, 60};

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Window pixels (top-left origin) of an element laid out on the canvas.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};
Box WindowBox(const engine::Object& object) {
  const engine::ui::Rect& r = object.GetComponent<engine::ui::RectTransform>()->screenRect();
  return {int(r.min.x), kHeight - int(r.max().y), int(r.max().x), kHeight - int(r.min.y)};
}

// The child's scene: the landscape panel playing the red trailer, and the still in a corner.
int DrawPanel(const fs::path& folder) {
  const fs::path trailer = folder / "red.mp4";
  // Pure red in video-range YUV.
  if (!video::test::WriteTrailer(trailer, {.frames = 10, .lumaStart = 81, .lumaStep = 0, .u = 90, .v = 240}))
    return 20;
  video::InstallTrailerPlayback();
  engine::World world;
  engine::Object& canvasObject = world.CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
  canvas.referenceResolution = {float(kWidth), float(kHeight)};
  canvasObject.AddComponent<engine::ui::RectTransform>();
  game::MyVideoAD& panels = game::MyVideoAD::Build(canvasObject);
  panels.HPAdNameText->SetText("Skeleton Run");
  panels.HPAdTitleText->SetText("Out now");
  panels.HPAdVideoPlayer->url = trailer.string();
  panels.HPAdBtn->transform().parent()->object().SetActive(true);  // plays on enable

  engine::Object& stillObject = world.CreateObject("Still", &canvasObject.transform());
  auto& stillRect = stillObject.AddComponent<engine::ui::RectTransform>();
  stillRect.anchorMin = stillRect.anchorMax = stillRect.pivot = {0.f, 0.f};
  stillRect.sizeDelta = {160.f, 90.f};
  stillRect.SetAnchoredPosition({10.f, 10.f});
  stillObject.AddComponent<engine::ui::Image>().sprite = panels.HPAdVideoPlayer->stillSprite;

  // The first picture is due at once; the decoder brings it in real time.
  engine::ui::Image& picture = *panels.HPAdVideoPlayer->targetImage;
  for (int i = 0; i < 1000 && picture.sprite == panels.HPAdVideoPlayer->stillSprite; ++i) {
    world.Step(0.001f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!panels.HPAdVideoPlayer->isPlaying() || picture.sprite == panels.HPAdVideoPlayer->stillSprite)
    return 21;
  canvas.Layout({float(kWidth), float(kHeight)});
  const Box trailerBox = WindowBox(picture.object()), stillBox = WindowBox(stillObject);
  std::ofstream(folder / "boxes.txt")
      << trailerBox.left << ' ' << trailerBox.top << ' ' << trailerBox.right << ' ' << trailerBox.bottom
      << ' ' << stillBox.left << ' ' << stillBox.top << ' ' << stillBox.right << ' ' << stillBox.bottom;

  return snapshot::PaintInterfaceToPng(world, "video", kWidth, kHeight, kBackground,
                                       (folder / "panel.png").string(),
                                       [] { game::VideoPlayer::SetSourceFactory({}); });
}

using snapshot::RunShell;

using Pixels = snapshot::RgbImage;

TEST(ClientVideoScreenshot, TheVideoPanelShowsTheDecodedPictureAndTheStillItsMark) {
  if (const char* folder = std::getenv(kChildFolder)) {
    ASSERT_EQ(DrawPanel(folder), 0) << "the panel was not drawn";
    return;
  }
  if (RunShell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not on PATH (Debian package xvfb), so no window can be opened here";
  testsupport::TempFolder folder("video-panel");
  const fs::path log = folder.Path() / "child.log";
  const std::string command = snapshot::SelfUnderXvfb(
      std::string(kChildFolder) + "=" + folder.Path().string(), "ClientVideoScreenshot.*", log);
  ASSERT_EQ(RunShell(command), 0) << ReadText(log);
  Pixels shot;
  ASSERT_TRUE(shot.Load(folder.Path() / "panel.png")) << ReadText(log);
  std::ifstream boxes(folder.Path() / "boxes.txt");
  Box trailer, still;
  boxes >> trailer.left >> trailer.top >> trailer.right >> trailer.bottom >> still.left >> still.top >>
      still.right >> still.bottom;
  ASSERT_GT(trailer.right - trailer.left, 100) << ReadText(log);

  // The decoded picture fills the trailer's rectangle: red, sampled on a grid inside its edges.
  int red = 0, samples = 0;
  for (int y = trailer.top + 4; y < trailer.bottom - 4; y += 16)
    for (int x = trailer.left + 4; x < trailer.right - 4; x += 16, ++samples) {
      const unsigned char* p = shot.At(x, y);
      red += p[0] > 200 && p[1] < 60 && p[2] < 60;
    }
  EXPECT_EQ(red, samples) << "every sample of the trailer's rectangle is the picture's red";

  // The still: a light play mark in its middle on a dark ground at its corners.
  const unsigned char* mark = shot.At((still.left + still.right) / 2, (still.top + still.bottom) / 2);
  const unsigned char* ground = shot.At(still.left + 3, still.top + 3);
  EXPECT_GT(mark[0], 200) << "the play mark";
  EXPECT_LT(ground[0], 90) << "the dark ground";
  EXPECT_GT(ground[2], ground[0]) << "a blue-grey ground, not the window's background";

  // Outside every panel the window's background shows.
  const unsigned char* corner = shot.At(kWidth - 3, 3);
  EXPECT_EQ(corner[0], kBackground[0]);
  EXPECT_EQ(corner[2], kBackground[2]);
}

}  // namespace
}  // namespace app::client
