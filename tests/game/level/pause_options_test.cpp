/*
 * Checks the pause menu and the options screen opened from it, through the controls a player uses.
 * Presses and slider drags go through the UI driver, and their effect is read from the mixer, the
 * look control, the stored settings and the pause state. The tests also follow the way back, from
 * options to pause to play, and the case in which the menu must not open.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/storage/settings.h"
#include "framework/look.h"
#include "framework/pause.h"
#include "game/options/aid_options.h"
#include "game/options/look_options.h"
#include "tests/game/level/level_flow_fixture.h"

namespace game::test {
namespace {

using engine::ui::PressOutcome;

class PauseOptionsTest : public LevelFlowTest {
 protected:
  // The menu comes up with a delay, so a second is run before it is checked. The game must be
  // paused by then.
  void OpenPause() {
    ui().OpenPauseMenu();
    Seconds(1.f);
    ASSERT_TRUE(Shown(ui().pauseUI));
    ASSERT_TRUE(framework::TimePause::IsPaused());
  }
  // Needs the pause screen to be up, because the button belongs to it. The options screen replaces
  // the pause screen instead of lying over it.
  void OpenOptions() {
    ASSERT_EQ(driver().Press("Canvas/PauseUI/OptionsButton"), PressOutcome::Pressed);
    Frames(1);
    ASSERT_TRUE(Shown("OptionsUI"));
    ASSERT_FALSE(Shown(ui().pauseUI));
  }
  engine::Mixer& mixer() { return engine::AudioSystem::Of(*world).mixer(); }
  framework::TouchLookControl& look() { return *ui().LookSensitivityControl; }
};

// Pause, Options, a change on every kind of control, Back to the pause screen and Resume to play.
TEST_F(PauseOptionsTest, ThePauseScreensOptionsChangeTheGameAndBackAndResumeRestorePlay) {
  StartVisit({.videos = false});
  OpenPause();
  OpenOptions();
  EXPECT_EQ(Screens().back(), "Options");

  // A drag to a point inside the track is checked with a tolerance of 0.01, while the ends of a
  // slider are expected to be reached exactly.
  ASSERT_TRUE(driver().DragSlider("Canvas/OptionsUI/Box/General/MasterVolumeSlider", 0.4f));
  EXPECT_NEAR(mixer().MasterVolume(), 0.4f, 0.01f);
  ASSERT_TRUE(driver().DragSlider("Canvas/OptionsUI/Box/General/MusicVolumeSlider", 0.f));
  EXPECT_FLOAT_EQ(mixer().BusVolume(engine::AudioBus::Music), 0.f);
  EXPECT_FLOAT_EQ(mixer().BusVolume(engine::AudioBus::Effects), 1.f) << "the other bus stays";
  EXPECT_EQ(driver()
                .Find("Canvas/OptionsUI/Box/General/MusicVolumeValue")
                ->GetComponent<engine::ui::Text>()
                ->text(),
            "0%");

  // The switch flips the current state, and the aids start switched on, so one press turns this
  // one off. The second aid shows that only the pressed one changes.
  ASSERT_EQ(driver().Press("Canvas/OptionsUI/Box/Aids/DamageDirectionSwitch"), PressOutcome::Pressed);
  EXPECT_FALSE(AidEnabled(Aid::DamageDirection));
  EXPECT_TRUE(AidEnabled(Aid::HeadshotMarker));
  ASSERT_EQ(driver().Press("Canvas/OptionsUI/Box/General/InvertLookSwitch"), PressOutcome::Pressed);
  EXPECT_TRUE(InvertLook());
  ASSERT_TRUE(driver().DragSlider("Canvas/OptionsUI/Box/General/LookSensitivitySlider", 1.f));
  EXPECT_FLOAT_EQ(XM_Data.LookSensitivity, 1.f);

  ASSERT_EQ(driver().Press("OptionsBackButton"), PressOutcome::Pressed);
  Frames(1);
  EXPECT_FALSE(Shown("OptionsUI"));
  EXPECT_TRUE(Shown(ui().pauseUI)) << "Back returns to the pause screen";
  EXPECT_FLOAT_EQ(ui().lookSlider->value(), 1.f) << "the pause screen's slider shows the same value";
  // With the slider at 1 both axes have the magnitude 0.23. Only the pitch changes sign, because
  // inversion was switched on above.
  EXPECT_FLOAT_EQ(look().rotationSensitivity.x, 0.23f);
  EXPECT_FLOAT_EQ(look().rotationSensitivity.y, -0.23f) << "the look is inverted";
  EXPECT_TRUE(framework::TimePause::IsPaused());

  ASSERT_EQ(driver().Press("Canvas/PauseUI/ResumeButton"), PressOutcome::Pressed);
  Frames(1);
  EXPECT_FALSE(framework::TimePause::IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(Shown(ui().gameUI));
  EXPECT_FALSE(ui().PauseMenuOpen());

  // Reopening makes the checks below read what was saved, not values still held in memory.
  ReopenStores();
  EXPECT_FALSE(AidEnabled(Aid::DamageDirection)) << "stored for the next start";
  EXPECT_TRUE(InvertLook());
}

// Escape as the desktop client sends it: open from play, one step back per press.
TEST_F(PauseOptionsTest, EscapeOpensThePauseMenuAndClosesItAStepAtATime) {
  StartVisit({.videos = false});
  ui().OpenPauseMenu();
  EXPECT_TRUE(ui().PauseMenuOpen()) << "open from the press, before the screen comes up";
  ui().OpenPauseMenu();  // a second Escape before it shows starts nothing more
  Seconds(1.f);
  ASSERT_TRUE(Shown(ui().pauseUI));
  OpenOptions();
  // The same call serves both steps: with the options up it returns to the pause screen, and with
  // the pause screen up it returns to play.
  ui().ClosePauseMenu();
  Frames(1);
  EXPECT_TRUE(Shown(ui().pauseUI)) << "from the options screen, back to the pause screen";
  EXPECT_TRUE(ui().PauseMenuOpen());
  ui().ClosePauseMenu();
  Frames(1);
  EXPECT_FALSE(Shown(ui().pauseUI));
  EXPECT_FALSE(ui().PauseMenuOpen());
  EXPECT_FALSE(framework::TimePause::IsPaused());
  EXPECT_TRUE(Shown(ui().gameUI));
}

TEST_F(PauseOptionsTest, NoPauseMenuOverAScreenThatHidesTheHud) {
  StartVisit({.videos = false});
  // The death takes the HUD off the screen, which is the condition that blocks the menu.
  KillPlayer();
  Seconds(0.25f);
  ASSERT_FALSE(Shown(ui().gameUI));
  ui().OpenPauseMenu();
  // As long as OpenPause waits for the menu to appear, so its absence means a refusal and not a
  // delay.
  Seconds(1.f);
  EXPECT_FALSE(ui().PauseMenuOpen());
  EXPECT_FALSE(Shown(ui().pauseUI));
}

}  // namespace
}  // namespace game::test
