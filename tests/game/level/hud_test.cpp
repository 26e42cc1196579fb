/*
 * Drives the in-level HUD as a player would, by pressing buttons and moving sliders, and checks
 * what follows in the game state, the stored settings, the cameras and the screens. Arm and
 * SetRounds prepare the weapon that the ammunition and scope tests need; both work on the current
 * visit, so StartVisit comes first. Sensitivity runs through much of it: the look slider sets and
 * stores it, the scope overrides it for a while, and quitting the scope brings it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/storage/settings.h"
#include "engine/ui/slider.h"
#include "framework/camera.h"
#include "framework/inventory.h"
#include "framework/look.h"
#include "game/level/xm_player_inventory.h"
#include "tests/game/level/level_flow_fixture.h"

namespace game::test {
namespace {

class HudTest : public LevelFlowTest {
 protected:
  // The weapon of that flag goes into the player's hands, as a taken offer gives it.
  void Arm(int XM_DataState::*owned) {
    // Owning the weapon is only a count in the game state; the inventory has to be told to update
    // its list, and two frames pass before a test looks at what is drawn.
    XM_Data.*owned = 1;
    ui().myXM_PlayerInventory->OnUpdateWeaponList();
    Frames(2);
  }
  framework::PlayerInventory& inventory() { return *ui().myXM_PlayerInventory->myInventory; }
  framework::TouchLookControl& look() { return *ui().LookSensitivityControl; }
  // Needs a drawn weapon, because the selection is used without a check. Loaded rounds sit in the
  // weapon but spare ones in the inventory by ammunition kind, so the old spares are all taken out
  // before the new number is added.
  void SetRounds(int loaded, int spare) {
    framework::WeaponItem& item = *inventory().Selected();
    item.loaded = loaded;
    inventory().TakeAmmo(item.ammo, inventory().AmmoCount(item.ammo));
    inventory().AddAmmo(item.ammo, spare);
  }
};

// Cutting differs from rounding at 0.567, which would round to 0.57, and from flooring at -0.567,
// which would floor to -0.57. The function is static, so no visit is needed.
TEST(TwoDecimalTruncation, CutsTowardZeroInSinglePrecision) {
  const struct {
    float in, out;
  } cases[] = {{0.567f, 0.56f}, {-0.567f, -0.56f}, {0.5f, 0.5f},   {1.f, 1.f},
               {2.349f, 2.34f}, {0.f, 0.f},        {0.999f, 0.99f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(XM_GameUI::Round(c.in), c.out) << c.in;
}

TEST_F(HudTest, TheAmmunitionAndHealthTextsFollowThePlayer) {
  StartVisit({.videos = false});
  EXPECT_EQ(ui().hasAmmoCountText->text(), "0/0") << "no weapon drawn";
  EXPECT_EQ(ui().hasHealthCountText->text(), "100%");
  Arm(&XM_DataState::has_AK47_Count);
  SetRounds(17, 60);
  // Leaves 100 - 12.5 = 87.5; the text shows the fraction here but no ".0" at full health.
  world->SendMessage(*ui().Player, "Damage", 12.5f);
  Frames(1);
  EXPECT_EQ(ui().hasAmmoCountText->text(), "17/60");
  EXPECT_EQ(ui().hasHealthCountText->text(), "87.5%");
}

TEST_F(HudTest, TheLookSliderShowsStoresAndAppliesItsTruncatedValue) {
  const struct {
    float slider;
    const char* shown;
    float stored, rotation;
  } cases[] = {{0.567f, "0.56", 0.56f, 0.14f}, {0.5f, "0.5", 0.5f, 0.13f}, {1.f, "1", 1.f, 0.23f}};
  StartVisit({.videos = false});
  for (const auto& c : cases) {
    // Going by way of 0.3 makes the next call a real change even if the slider already stands at
    // the case's value.
    ui().lookSlider->SetValue(0.3f);
    ui().lookSlider->SetValue(c.slider);
    EXPECT_EQ(ui().lookValueText->text(), c.shown) << c.slider;
    EXPECT_FLOAT_EQ(XM_Data.LookSensitivity, c.stored) << c.slider;
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("LookSensitivity"), c.stored) << c.slider;
    EXPECT_FLOAT_EQ(look().rotationSensitivity.x, c.rotation) << c.slider;
    EXPECT_FLOAT_EQ(look().rotationSensitivity.y, c.rotation) << c.slider;
  }
  ReopenStores();
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("LookSensitivity"), 1.f) << "the setting survives a restart";
}

TEST_F(HudTest, TheSmoothingSliderSetsTheLookSmoothingWeight) {
  StartVisit({.videos = false});
  // The third decimal is there to be cut: text, game state, touch control and stored setting must
  // all agree on 0.33.
  ui().smoothSlider->SetValue(0.337f);
  EXPECT_EQ(ui().smoothValueText->text(), "0.33");
  EXPECT_FLOAT_EQ(XM_Data.LookSmooth, 0.33f);
  EXPECT_FLOAT_EQ(ui().PlayerTouchSmooth->lookSmoothingWeight, 0.33f);
  ReopenStores();
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("LookSmooth"), 0.33f);
}

TEST_F(HudTest, TheControllerStartsFromTheLookSettingsInTheGameState) {
  StartVisit({.videos = false});
  // As the home screen leaves them before the next arena visit.
  XM_Data.LookSensitivity = 0.8f;
  XM_Data.LookSmooth = 0.25f;
  // Loading the scene again creates a new controller, which has to take its sliders from the game
  // state. No slider is moved here, so the stored values checked below come from its creation.
  ASSERT_TRUE(world->LoadSceneNow("MazeWall"));
  Frames(2);
  EXPECT_FLOAT_EQ(ui().lookSlider->value(), 0.8f);
  EXPECT_FLOAT_EQ(ui().smoothSlider->value(), 0.25f);
  EXPECT_EQ(ui().lookValueText->text(), "0.8");
  EXPECT_EQ(ui().smoothValueText->text(), "0.25");
  EXPECT_FLOAT_EQ(look().rotationSensitivity.x, 0.19f);
  EXPECT_FLOAT_EQ(ui().PlayerTouchSmooth->lookSmoothingWeight, 0.25f);
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("LookSensitivity"), 0.8f) << "both keys are written at creation";
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("LookSmooth"), 0.25f);
}

TEST_F(HudTest, TheScopeNarrowsTheViewAndSlowsTheLookUntilItIsQuit) {
  StartVisit({.videos = false});
  // Without the rifle the button is hidden, so it has to be drawn before the press.
  EXPECT_FALSE(Shown(ui().zoomBtn->object().ref()));
  Arm(&XM_DataState::has_M95_Count);
  ASSERT_TRUE(XM_Data.isSniperGunNow_b) << "the rifle is drawn";
  ASSERT_EQ(driver().Press("Canvas/GameUI/ZoomBtn"), engine::ui::PressOutcome::Pressed);
  EXPECT_TRUE(XM_Data.isInZoomView);
  EXPECT_TRUE(Shown(ui().zoomUI));
  EXPECT_FALSE(Shown(ui().gameUI));
  EXPECT_FALSE(ui().myWeaponCamera->enabled()) << "the gun model is not drawn through the scope";
  EXPECT_EQ(Screens().back(), "Scope");

  ASSERT_TRUE(driver().DragSlider("Canvas/ZoomUI/ZoomSlider", 0.5f));
  // Halfway along its slider the scope has narrowed the view from 60 to 40 degrees.
  EXPECT_FLOAT_EQ(ui().myMainCamera->fieldOfView, 40.f);
  // Unlike the look slider's value, the scope's keeps its third decimal.
  EXPECT_FLOAT_EQ(XM_Data.LookSensitivity, 0.525f);
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("LookSensitivity"), 0.5f)
      << "the scope's sensitivity is not stored";

  ASSERT_EQ(driver().Press("Canvas/ZoomUI/QuitZoomBtn"), engine::ui::PressOutcome::Pressed);
  EXPECT_FALSE(XM_Data.isInZoomView);
  EXPECT_FLOAT_EQ(ui().myMainCamera->fieldOfView, 60.f);
  EXPECT_FLOAT_EQ(XM_Data.LookSensitivity, 0.5f) << "the look slider's value is back";
  // The rotation that belongs to 0.5, so the touch control has been set back along with the game
  // state.
  EXPECT_FLOAT_EQ(look().rotationSensitivity.x, 0.13f);
  EXPECT_TRUE(ui().myWeaponCamera->enabled());
  EXPECT_TRUE(Shown(ui().gameUI));
  EXPECT_FALSE(Shown(ui().zoomUI));
}

TEST_F(HudTest, TheScopeButtonShowsOnlyWhileTheRifleIsDrawn) {
  StartVisit({.videos = false});
  Arm(&XM_DataState::has_M95_Count);
  Arm(&XM_DataState::has_AK47_Count);
  // Looks the selection up again at each call, since it changes as weapons are switched.
  const auto rifleDrawn = [&] { return inventory().Selected()->type == engine::Name("M95"); };
  // The test does not depend on which of the two weapons ends up drawn after arming; if it is the
  // AK47, one press brings up the rifle. Each switch gets a second to finish.
  if (!rifleDrawn()) {
    ASSERT_EQ(driver().Press("Canvas/GameUI/NextWeaponBtn"), engine::ui::PressOutcome::Pressed);
    Seconds(1.f);
  }
  ASSERT_TRUE(rifleDrawn());
  EXPECT_TRUE(XM_Data.isSniperGunNow_b);
  EXPECT_TRUE(Shown(ui().zoomBtn->object().ref()));
  ASSERT_EQ(driver().Press("Canvas/GameUI/NextWeaponBtn"), engine::ui::PressOutcome::Pressed);
  Seconds(1.f);
  ASSERT_FALSE(rifleDrawn()) << "the next weapon is the AK47";
  EXPECT_FALSE(XM_Data.isSniperGunNow_b);
  EXPECT_FALSE(Shown(ui().zoomBtn->object().ref()));
}

TEST_F(HudTest, TheScopeButtonWithoutTheRifleOpensNoScope) {
  StartVisit({.videos = false});
  Arm(&XM_DataState::has_AK47_Count);
  // Called directly because the button is hidden without the rifle. The zoom flag is set all the
  // same, but the HUD stays and the scope screen does not open.
  ui().OnClickGameUIZoomBtn();
  EXPECT_TRUE(XM_Data.isInZoomView);
  EXPECT_FALSE(Shown(ui().zoomUI));
  EXPECT_TRUE(Shown(ui().gameUI));
}

TEST_F(HudTest, ScopeShootClosesTheScopeAndReloadsOnlyAnEmptyMagazineWithRoundsToSpare) {
  const struct {
    int loaded, spare;
    bool reloads;
  } cases[] = {{0, 5, true}, {3, 5, false}, {0, 0, false}};
  for (const auto& c : cases) {
    StartVisit({.videos = false});
    Arm(&XM_DataState::has_M95_Count);
    SetRounds(c.loaded, c.spare);
    ASSERT_EQ(driver().Press("Canvas/GameUI/ZoomBtn"), engine::ui::PressOutcome::Pressed);
    ASSERT_EQ(driver().Press("Canvas/ZoomUI/ShootBtn"), engine::ui::PressOutcome::Pressed);
    EXPECT_FALSE(Shown(ui().zoomUI)) << c.loaded << "/" << c.spare;
    EXPECT_TRUE(Shown(ui().gameUI));
    EXPECT_EQ(events().reload.IsActive(), c.reloads) << c.loaded << "/" << c.spare;
    // Read straight after the press, when a reload has begun but moved no rounds yet, so the
    // number is unchanged in all three cases.
    EXPECT_EQ(inventory().Selected()->loaded, c.loaded) << "the button fires nothing";
    TearDown();
  }
}

TEST_F(HudTest, PauseStopsTimeHalfASecondAfterItsScreenAndResumeBringsPlayBack) {
  StartVisit({.videos = false});
  ASSERT_EQ(driver().Press("Canvas/GameUI/PauseBtn"), engine::ui::PressOutcome::Pressed);
  EXPECT_FALSE(Shown(ui().gameUI));
  // The readings at 0.2 s and 0.4 s enclose the moment the pause screen appears. Time still runs
  // then, and has stopped by 0.9 s.
  Seconds(0.2f);
  EXPECT_FALSE(Shown(ui().pauseUI));
  Seconds(0.2f);
  EXPECT_TRUE(Shown(ui().pauseUI));
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  Seconds(0.5f);
  EXPECT_TRUE(framework::TimePause::IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);

  // The press has to work while the time scale is 0. Time and the pause screen change within the
  // call, the HUD comes back a frame later.
  ASSERT_EQ(driver().Press("Canvas/PauseUI/ResumeButton"), engine::ui::PressOutcome::Pressed);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(Shown(ui().pauseUI));
  Frames(1);
  EXPECT_TRUE(Shown(ui().gameUI));
  const std::vector<std::string> tail(Screens().end() - 3, Screens().end());
  EXPECT_EQ(tail, (std::vector<std::string>{"HUD", "Pause", "HUD"}));
}

TEST_F(HudTest, AResumeBeforeTimeStopsCancelsTheDelayedPause) {
  StartVisit({.videos = false});
  ASSERT_EQ(driver().Press("Canvas/GameUI/PauseBtn"), engine::ui::PressOutcome::Pressed);
  // Falls between the screen's appearance and the stop of time, so the delayed pause is still
  // pending when resume is pressed.
  Seconds(0.4f);
  ASSERT_EQ(driver().Press("Canvas/PauseUI/ResumeButton"), engine::ui::PressOutcome::Pressed);
  // Goes well past the moment at which the pending pause would have stopped time.
  Seconds(1.f);
  EXPECT_FALSE(framework::TimePause::IsPaused()) << "the game would freeze behind the hidden pause screen";
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(Shown(ui().gameUI));
}

TEST_F(HudTest, ExitUnpausesRaisesTheQuitEventAndLoadsHome) {
  const struct {
    const char* name;
    const char* screenButton;
  } cases[] = {{"pause exit", "Canvas/PauseUI/LeaveButton"}, {"game-over exit", "Canvas/GameOverUI/ExitBtn"}};
  for (const auto& c : cases) {
    StartVisit({.videos = false});
    // Compared as a string_view so that the text counts and not the pointer.
    if (std::string_view(c.name) == "pause exit") {
      ASSERT_EQ(driver().Press("Canvas/GameUI/PauseBtn"), engine::ui::PressOutcome::Pressed);
      Seconds(1.f);
      // Makes sure the exit starts from stopped time; otherwise the check for a scale of 1 after
      // the press would prove nothing.
      ASSERT_EQ(engine::Time::timeScale(), 0.f);
    } else {
      KillPlayer();
      Seconds(0.25f);
    }
    int quits = 0;
    const auto token = XM_GameUI::OnQuitLevel.Add([&] { ++quits; });
    ASSERT_EQ(driver().Press(c.screenButton), engine::ui::PressOutcome::Pressed) << c.name;
    EXPECT_EQ(engine::Time::timeScale(), 1.f) << c.name;
    // At least one call is required, so an exit that raises the event more than once passes too.
    EXPECT_GE(quits, 1) << c.name;
    XM_GameUI::OnQuitLevel.Remove(token);
    // The scene changes on the next frame, not within the press, and the controller's static
    // instance is gone with the level.
    Frames(1);
    EXPECT_EQ(world->activeSceneName(), "Home") << c.name;
    EXPECT_FALSE(XM_GameUI::Instance) << c.name;
    TearDown();
  }
}

}  // namespace
}  // namespace game::test
