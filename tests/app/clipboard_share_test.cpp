// The desktop share sheet: the text goes on the clipboard and a notice says so; a clipboard that
// refuses it shares nothing and shows no notice.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/client/clipboard_share.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "engine/ui/text.h"
#include "game/services/my_tips.h"
#include "game/services/orva.h"
#include "game/services/service_hub.h"
#include "tests/support/temp_folder.h"

namespace app::client {
namespace {

class ClipboardShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Open(folder.Path());
    game::RegisterServiceResources();
    world = std::make_unique<engine::World>();
    game::BuildServiceHub(*world, game::OrvaDef{game::Channel::GooglePlay, std::nullopt});
  }
  void TearDown() override {
    world.reset();
    engine::MainThreadQueue::Drain();
    engine::Settings::Close();
  }
  // The texts of the notices under the hub.
  std::vector<std::string> Notices() {
    std::vector<std::string> texts;
    for (engine::Transform* child : game::Orva::Instance->object().transform().children()) {
      engine::Object& o = child->object();
      if (!o.GetComponent<game::RealTimeExpiry>()) continue;
      if (const auto* text = o.GetComponentInChildren<engine::ui::Text>()) texts.push_back(text->text());
    }
    return texts;
  }

  testsupport::TempFolder folder{"clipboard-share"};
  engine::LogCapture log;
  std::unique_ptr<engine::World> world;
};

TEST_F(ClipboardShareTest, TheTextGoesOnTheClipboardWithANoticeAndARefusalSharesNothing) {
  ClipboardShareScope scope;
  // No video subsystem yet: the clipboard is not there to take the text.
  sdk::share::Get().Share("Fight with me! https://play.example.com/x");
  EXPECT_TRUE(Notices().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "nothing was shared"), 1);

  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  sdk::share::Get().Share("Fight with me! https://play.example.com/x");
  char* clipboard = SDL_GetClipboardText();
  EXPECT_STREQ(clipboard, "Fight with me! https://play.example.com/x");
  SDL_free(clipboard);
  // No table is loaded here, so the notice shows its key.
  EXPECT_EQ(Notices(), std::vector<std::string>{"Orva.CopiedToClipboard"});
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace app::client
