#pragma once
// The home screen test fixture: settings in a scratch folder, a service hub of the channel the test
// picks, the "Home" scene as the game builds it, stand-in arena scenes, a recorder of the engine's
// analytics events, and frames of game time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/analytics_events.h"
#include "engine/storage/settings.h"
#include "framework/pause.h"
#include "game/frontend/xm_home_ui.h"
#include "game/scenes/game_resources.h"
#include "game/scenes/home_scene.h"
#include "game/services/service_hub.h"
#include "game/state/xm_data.h"
#include "sdk/localization/localization.h"
#include "tests/support/temp_folder.h"

namespace game::test {

inline constexpr std::string_view kElsewhere = "Elsewhere";

class HomeScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Open(folder.Path());
    XM_Data = {};
    GameData = {};
    sdk::localization::Install(nullptr);
    RegisterHomeScene();
    for (std::string_view arena : kArenaScenes)
      engine::Scenes::Register(arena, [](engine::World& w) { w.CreateObject("ArenaStandIn"); });
    engine::Scenes::Register(kElsewhere, [](engine::World& w) { w.CreateObject("ElsewhereStandIn"); });
    engine::AnalyticsEvents::SetRecorder([this](std::string_view name) { events.emplace_back(name); });
  }
  void TearDown() override {
    world.reset();
    engine::AnalyticsEvents::SetRecorder({});
    sdk::localization::Install(nullptr);
    engine::Settings::Close();
  }

  void BuildHub(Channel channel = Channel::GooglePlay) {
    BuildServiceHub(*world, OrvaDef{.curChannel = channel});
    Frame();
  }
  // The home screen, as the first visit of the run (or a later one).
  XM_HomeUI& LoadHome(bool firstVisit) {
    GameData.isFirstLogin = firstVisit;
    EXPECT_TRUE(world->LoadSceneNow(kHomeScene));
    Frame();  // the first frame starts the screen
    XM_HomeUI* home = XM_HomeUI::Instance.get();
    EXPECT_NE(home, nullptr);
    return *home;
  }
  void Frame() { world->Step(1.f / 60.f); }
  void RunFor(float seconds) {
    for (float t = 0.f; t < seconds; t += 1.f / 60.f) Frame();
  }
  static bool On(const engine::Ref<engine::Object>& o) { return o && o->activeSelf(); }
  static bool On(const engine::Ref<engine::ui::Button>& b) { return b && b->object().activeSelf(); }

  testsupport::TempFolder folder{"home"};
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::vector<std::string> events;
};

}  // namespace game::test
