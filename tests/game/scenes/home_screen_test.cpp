// The home screen as the "Home" scene builds it: the first and later visits, the back key, the
// menu's panels, the arena buttons, the pause flag against the privacy gate, and the door's move
// when the scene goes.
#include <gmock/gmock.h>

#include "engine/platform/application.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/ui_driver.h"
#include "framework/input.h"
#include "game/level/screen_history.h"
#include "game/services/my_consts.h"
#include "game/services/orva.h"
#include "tests/game/scenes/home_screen_fixture.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;

// Walks through the first visit in time and then loads the scene again as a later visit. The
// hidden exit button belongs to the first visit alone, so it must be back on the second.
TEST_F(HomeScreenTest, TheFirstVisitShowsTheMenuAfterTheLoadingPanelWithoutTheExitButton) {
  BuildHub();
  XM_HomeUI& first = LoadHome(true);
  EXPECT_FALSE(GameData.isFirstLogin);
  EXPECT_FALSE(On(first.homePanel));
  EXPECT_TRUE(On(first.homeLoadingUI));
  RunFor(1.9f);
  EXPECT_FALSE(On(first.homePanel)) << "the menu waits 2 seconds";
  // 1.9 s and 0.2 s make 2.1 s, just past the 2 second wait that the check before it found still
  // running.
  RunFor(0.2f);
  EXPECT_TRUE(On(first.homePanel));
  EXPECT_FALSE(On(first.homeLoadingUI)) << "the loading panel has closed itself";
  EXPECT_FALSE(On(first.exitBtn)) << "hidden for the rest of the first visit";
  RunFor(3.f);
  EXPECT_FALSE(On(first.exitBtn));

  // The new load replaces the scene, so the reference to the first screen must not be used from
  // here on.
  XM_HomeUI& later = LoadHome(false);
  EXPECT_TRUE(On(later.homePanel)) << "a later visit shows the menu at once";
  EXPECT_FALSE(On(later.homeLoadingUI));
  EXPECT_TRUE(On(later.exitBtn));
  // The home screen was loaded twice, yet the history lists it once.
  EXPECT_THAT(ScreenHistory::Of(*world).shown, ElementsAre("Home"));
}

TEST_F(HomeScreenTest, AFreshInstallLoadsTheDefaultLookSettingsAndTheStoredPassCount) {
  BuildHub();
  // A value that no default would give: without a stored setting the load must overwrite it with
  // 0.5, while the pass count set next to it must survive.
  XM_Data.LookSensitivity = 0.9f;
  XM_Data.PassLevelTime = 4;  // what this run counted so far stays without a stored value
  LoadHome(false);
  EXPECT_FLOAT_EQ(XM_Data.LookSensitivity, 0.5f);
  EXPECT_FLOAT_EQ(XM_Data.LookSmooth, 0.5f);
  EXPECT_EQ(XM_Data.PassLevelTime, 4);
  // Now that values are stored, the next load takes them over what is in memory: 9 replaces the 4,
  // and 0.25 replaces the default 0.5.
  engine::Settings::SetInt("PassLevelTime", 9);
  engine::Settings::SetFloat("LookSmooth", 0.25f);
  LoadHome(false);
  EXPECT_EQ(XM_Data.PassLevelTime, 9);
  EXPECT_FLOAT_EQ(XM_Data.LookSmooth, 0.25f);
}

TEST_F(HomeScreenTest, TheBackKeyOpensAndClosesTheExitDialogAndLeavesTheArenaPanelAlone) {
  BuildHub();
  XM_HomeUI& home = LoadHome(false);
  // The key is only noted by the press; the frame after it lets the screen react.
  auto back = [&] {
    framework::Input::PressBack();
    Frame();
  };
  back();
  EXPECT_FALSE(On(home.homeUI));
  EXPECT_FALSE(On(home.exitUI)) << "the dialog follows 0.2 s later";
  RunFor(0.25f);
  EXPECT_TRUE(On(home.exitUI));
  back();
  EXPECT_FALSE(On(home.exitUI));
  EXPECT_TRUE(On(home.homeUI));

  // On the arena panel the key changes nothing.
  engine::ui::UiDriver driver(*world);
  ASSERT_EQ(driver.Press(*home.playBtn), engine::ui::PressOutcome::Pressed);
  // The arena panel opens a second after Play, so 1.1 s is enough for it to be up.
  RunFor(1.1f);
  ASSERT_TRUE(On(home.mapUI));
  back();
  RunFor(0.3f);
  EXPECT_TRUE(On(home.mapUI));
  EXPECT_FALSE(On(home.homeUI));
  EXPECT_FALSE(On(home.exitUI));
}

TEST_F(HomeScreenTest, PlayBackExitAndNoSwitchThePanelsAndPlayMovesTheDoorDown) {
  BuildHub();
  XM_HomeUI& home = LoadHome(false);
  engine::ui::UiDriver driver(*world);
  // Kept to show later that the move changes the height only: x must be what it was before Play.
  const glm::vec3 doorStart = home.Door->transform().localPosition();
  ASSERT_EQ(driver.Press(*home.playBtn), engine::ui::PressOutcome::Pressed);
  EXPECT_FALSE(On(home.homeUI));
  RunFor(0.9f);
  EXPECT_FALSE(On(home.mapUI)) << "the arena panel comes a second after Play";
  // Together with the 0.9 s before, 2.1 s have passed since Play: the arena panel is up and the
  // door has finished its way down.
  RunFor(1.2f);
  EXPECT_TRUE(On(home.mapUI));
  EXPECT_FLOAT_EQ(home.Door->transform().localPosition().y, XM_HomeUI::kDoorLocalY);
  EXPECT_FLOAT_EQ(home.Door->transform().localPosition().x, doorStart.x);

  ASSERT_EQ(driver.Press(*home.backBtn), engine::ui::PressOutcome::Pressed);
  EXPECT_FALSE(On(home.mapUI));
  EXPECT_TRUE(On(home.homeUI));
  EXPECT_FLOAT_EQ(home.Door->transform().localPosition().y, XM_HomeUI::kDoorLocalY) << "Back leaves the door";

  ASSERT_EQ(driver.Press(*home.exitBtn), engine::ui::PressOutcome::Pressed);
  RunFor(0.25f);
  EXPECT_TRUE(On(home.exitUI));
  ASSERT_EQ(driver.Press(*home.exitNoBtn), engine::ui::PressOutcome::Pressed);
  EXPECT_FALSE(On(home.exitUI));
  EXPECT_TRUE(On(home.homeUI));
  EXPECT_FALSE(engine::Application::QuitRequested());
  ASSERT_EQ(driver.Press(*home.exitBtn), engine::ui::PressOutcome::Pressed);
  RunFor(0.25f);
  ASSERT_EQ(driver.Press(*home.exitYesBtn), engine::ui::PressOutcome::Pressed);
  EXPECT_TRUE(engine::Application::QuitRequested());
  // The quit request is global state and would still be set for the tests that run after this one.
  engine::Application::ClearQuitRequest();
}

TEST_F(HomeScreenTest, EachArenaButtonLoadsItsSceneAndSendsOneEvent) {
  struct Case {
    // A pointer to the member and not to a button, because each round loads the scene anew and so
    // has a different XM_HomeUI to take the button from.
    engine::Ref<engine::ui::Button> XM_HomeUI::*button;
    std::string_view scene;
    MyMap map;
    const char* event;
  };
  const Case cases[] = {{&XM_HomeUI::mazeWallBtn, "MazeWall", MyMap::MazeWall, "PlayMaze"},
                        {&XM_HomeUI::bridgeBtn, "Bridge", MyMap::Bridge, "PlayBridge"},
                        {&XM_HomeUI::centerBtn, "Center", MyMap::Center, "PlayCenter"},
                        {&XM_HomeUI::CemeteryBtn, "Cemetery", MyMap::Cemetery, "PlayCemetery"}};
  BuildHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // The recorder appends for the whole test, so the list is emptied for each round; otherwise
    // the second arena would see the first one's event too.
    events.clear();
    XM_HomeUI& home = LoadHome(false);
    engine::ui::UiDriver driver(*world);
    ASSERT_EQ(driver.Press(*home.playBtn), engine::ui::PressOutcome::Pressed);
    RunFor(1.1f);
    ASSERT_EQ(driver.Press(*(home.*c.button)), engine::ui::PressOutcome::Pressed);
    Frame();
    EXPECT_EQ(world->activeSceneName(), c.scene);
    EXPECT_EQ(XM_Data.CurrentSelectedMap, c.map);
    EXPECT_THAT(events, ElementsAre(c.event));
    // Read through Instance, since the local reference to the home screen is no longer valid after
    // the arena has loaded.
    EXPECT_EQ(XM_HomeUI::Instance.get(), nullptr) << "the home screen went with its scene";
  }
}

// A level left from its pause screen comes home with the pause flag set; clearing it must not let
// game time run while the privacy dialog of a China build still waits.
TEST_F(HomeScreenTest, ClearingThePauseFlagKeepsTheHubsPrivacyTimeStop) {
  struct Case {
    Channel channel;
    int showPrivacy;
    float timeScale;
  };
  // Only the China channel with the privacy notice not yet accepted keeps time at 0. The same
  // channel with a stored 1, and the other channel without it, go back to 1.
  const Case cases[] = {{Channel::GooglePlay, 0, 1.f}, {Channel::CNiOS, 0, 0.f}, {Channel::CNiOS, 1, 1.f}};
  for (const Case& c : cases) {
    // The stored value is 0 or 1, so ten times the channel plus that value gives each case its own
    // number in a failure message.
    SCOPED_TRACE(int(c.channel) * 10 + c.showPrivacy);
    world = std::make_unique<engine::World>();
    // Stored before the hub is built, so that the hub finds it when it decides whether to stop
    // time.
    engine::Settings::SetInt(MyConsts::SHOW_PRIVACY, c.showPrivacy);
    BuildHub(c.channel);
    framework::TimePause::SetPaused(true);
    // Time stands still in all three cases before the load, so a scale of 1 afterwards can only
    // come from the pause flag being cleared.
    ASSERT_EQ(engine::Time::timeScale(), 0.f);
    LoadHome(false);
    EXPECT_FALSE(framework::TimePause::IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
  }
}

TEST_F(HomeScreenTest, TheDoorsMoveEndsWithTheSceneWithoutTouchingIt) {
  BuildHub();
  XM_HomeUI& home = LoadHome(false);
  engine::ui::UiDriver driver(*world);
  ASSERT_EQ(driver.Press(*home.playBtn), engine::ui::PressOutcome::Pressed);
  RunFor(0.5f);
  // Half a second in, the door must still be on its way; with the move already over, the rest of
  // the test would prove nothing.
  ASSERT_TRUE(home.DoorMoving());
  auto& runner = engine::tween::TweenRunner::Of(*world);
  // Taken as a baseline, so that the later check asks only for a drop and does not need the door's
  // tween to be the sole one running.
  const int before = runner.activeCount();
  ASSERT_TRUE(world->LoadSceneNow(kElsewhere));
  RunFor(0.5f);  // a tween left on the destroyed door would write to freed memory here
  EXPECT_LT(runner.activeCount(), before);
  EXPECT_EQ(world->Find("Door"), nullptr);
}

}  // namespace
}  // namespace game::test
