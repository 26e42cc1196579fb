/*
 * Checks the player's options as they are stored, read back and applied: volumes, look, display
 * and gameplay aids. The fixture opens the settings in a temporary folder, and a restart is
 * imitated by closing and reopening them there. Bad values are handled at both ends, once when a
 * choice is stored and again when a stored value is read. The window size list and the pitch
 * direction are checked as plain functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/storage/settings.h"
#include "game/options/aid_options.h"
#include "game/options/display_options.h"
#include "game/options/look_options.h"
#include "game/options/volume_options.h"
#include "game/state/xm_data.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

// The test framework creates a new fixture object for each test, so every test begins with a
// folder of its own and no stored choices.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::Open(folder.Path()); }
  void TearDown() override { engine::Settings::Close(); }
  // What the next start of the game reads.
  void Restart() {
    // Values held in memory are dropped here, so later reads depend on what reached the folder.
    engine::Settings::Close();
    engine::Settings::Open(folder.Path());
  }
  testsupport::TempFolder folder{"options"};
};

TEST_F(OptionsTest, AFirstStartHasFullVolumesAndTheUsualWindowWithEveryAidOn) {
  for (Volume volume : kAllVolumes) EXPECT_FLOAT_EQ(StoredVolume(volume), 1.f) << VolumeSettingsKey(volume);
  EXPECT_FLOAT_EQ(StoredLookSensitivity(), 0.5f);
  EXPECT_FALSE(InvertLook());
  EXPECT_FALSE(StoredFullscreen());
  EXPECT_EQ(StoredWindowSize(), (WindowSize{1280, 720}));
  for (Aid aid : kAllAids) EXPECT_TRUE(AidEnabled(aid)) << AidSettingsKey(aid);
}

TEST_F(OptionsTest, EveryChoiceIsReadBackAfterARestart) {
  SetStoredVolume(Volume::Master, 0.8f);
  // Zero is a real choice and must not be mistaken for a missing value, which would read as 1.
  SetStoredVolume(Volume::Music, 0.f);
  SetStoredVolume(Volume::Effects, 0.35f);
  SetLookSensitivity(0.75f);
  SetInvertLook(true);
  SetStoredFullscreen(true);
  SetStoredWindowSize({2560, 1440});
  SetAidEnabled(Aid::EnemyOutlines, false);
  // Checked before the restart: the setter updates the running value as well as the stored one.
  EXPECT_FLOAT_EQ(XM_Data.LookSensitivity, 0.75f) << "in force for the running game at once";
  Restart();
  EXPECT_FLOAT_EQ(StoredVolume(Volume::Master), 0.8f);
  EXPECT_FLOAT_EQ(StoredVolume(Volume::Music), 0.f);
  EXPECT_FLOAT_EQ(StoredVolume(Volume::Effects), 0.35f);
  EXPECT_FLOAT_EQ(StoredLookSensitivity(), 0.75f);
  EXPECT_TRUE(InvertLook());
  EXPECT_TRUE(StoredFullscreen());
  EXPECT_EQ(StoredWindowSize(), (WindowSize{2560, 1440}));
  EXPECT_FALSE(AidEnabled(Aid::EnemyOutlines));
  EXPECT_TRUE(AidEnabled(Aid::SpottedMarker));
}

TEST_F(OptionsTest, ChoicesOutOfRangeAreClampedBeforeTheyAreStored) {
  SetStoredVolume(Volume::Music, 1.7f);
  SetStoredVolume(Volume::Effects, -0.2f);
  // NaN cannot be ordered against the limits, so clamping has no nearest end for it. It ends up as
  // the default of 1.
  SetStoredVolume(Volume::Master, std::numeric_limits<float>::quiet_NaN());
  SetLookSensitivity(3.f);
  EXPECT_FLOAT_EQ(StoredVolume(Volume::Music), 1.f);
  EXPECT_FLOAT_EQ(StoredVolume(Volume::Effects), 0.f);
  EXPECT_FLOAT_EQ(StoredVolume(Volume::Master), 1.f);
  EXPECT_FLOAT_EQ(StoredLookSensitivity(), 1.f);
  engine::LogCapture log;
  // A size has no nearest valid value to clamp to, so an unlisted one is refused with a log line
  // and no key is written.
  SetStoredWindowSize({1000, 700});
  EXPECT_TRUE(log.Contains("not one of the offered sizes"));
  EXPECT_FALSE(engine::Settings::HasKey(kWindowSizeKey));
}

// A settings file edited by hand or written by another version: each bad value falls back to the
// default with a log line naming the key.
TEST_F(OptionsTest, BadStoredValuesFallBackWithALogLine) {
  const struct {
    const char* what;
    // The bad value is written straight to the settings, past the setters that would have clamped
    // or refused it.
    void (*store)();
    bool (*readsDefault)();
    const char* key;
  } cases[] = {
      {"volume above 1", [] { engine::Settings::SetFloat("Volume.Music", 4.f); },
       [] { return StoredVolume(Volume::Music) == 1.f; }, "Volume.Music"},
      {"negative volume", [] { engine::Settings::SetFloat("Volume.Master", -1.f); },
       [] { return StoredVolume(Volume::Master) == 1.f; }, "Volume.Master"},
      {"infinite volume",
       [] { engine::Settings::SetFloat("Volume.Effects", std::numeric_limits<float>::infinity()); },
       [] { return StoredVolume(Volume::Effects) == 1.f; }, "Volume.Effects"},
      {"sensitivity above 1", [] { engine::Settings::SetFloat("LookSensitivity", 9.f); },
       [] { return StoredLookSensitivity() == 0.5f; }, "LookSensitivity"},
      {"invert neither 0 nor 1", [] { engine::Settings::SetInt("Look.Invert", 7); },
       [] { return !InvertLook(); }, "Look.Invert"},
      {"fullscreen neither 0 nor 1", [] { engine::Settings::SetInt("Display.Fullscreen", -3); },
       [] { return !StoredFullscreen(); }, "Display.Fullscreen"},
      {"size not offered", [] { engine::Settings::SetString("Display.WindowSize", "1000x700"); },
       [] { return StoredWindowSize() == kDefaultWindowSize; }, "Display.WindowSize"},
      {"size not a size", [] { engine::Settings::SetString("Display.WindowSize", "big"); },
       [] { return StoredWindowSize() == kDefaultWindowSize; }, "Display.WindowSize"},
  };
  // Values that are out of range are not clamped on reading: a volume of -1 reads as 1, not 0, and
  // a sensitivity of 9 reads as 0.5, not 1.
  for (const auto& c : cases) {
    c.store();
    Restart();
    // Opened after the restart, so it covers just the read below. The count is filtered by key,
    // which keeps bad values left by earlier cases out of it, and exactly one warning is expected.
    engine::LogCapture log;
    EXPECT_TRUE(c.readsDefault()) << c.what;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.key), 1) << c.what;
  }
}

TEST_F(OptionsTest, TheVolumesGoToTheMixersMasterAndBuses) {
  engine::Mixer mixer;
  SetStoredVolume(Volume::Master, 0.6f);
  SetStoredVolume(Volume::Music, 0.25f);
  SetStoredVolume(Volume::Effects, 0.9f);
  // Storing a volume does not touch this mixer. The three different values show that each one
  // reaches its own target.
  ApplyVolumes(mixer);
  EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.6f);
  EXPECT_FLOAT_EQ(mixer.BusVolume(engine::AudioBus::Music), 0.25f);
  EXPECT_FLOAT_EQ(mixer.BusVolume(engine::AudioBus::Effects), 0.9f);
}

TEST(WindowSizes, StepThroughTheListBothWaysAndRoundTripTheirText) {
  EXPECT_EQ(NextWindowSize({1280, 720}), (WindowSize{1600, 900}));
  // The list wraps at both ends, so 2560x1440 is followed by 960x540 and the other way round.
  EXPECT_EQ(NextWindowSize({2560, 1440}), (WindowSize{960, 540})) << "from the last back to the first";
  EXPECT_EQ(PreviousWindowSize({960, 540}), (WindowSize{2560, 1440}));
  EXPECT_EQ(NextWindowSize({1000, 700}), kWindowSizes.front()) << "a size not listed";
  for (WindowSize size : kWindowSizes) EXPECT_EQ(ParseListedWindowSize(WindowSizeText(size)), size);
  // The text must match a listed size exactly: a well-formed size that is not in the list is
  // refused, and so is a listed one with a leading space.
  EXPECT_FALSE(ParseListedWindowSize("1280x721"));
  EXPECT_FALSE(ParseListedWindowSize(" 1280x720"));
}

TEST_F(OptionsTest, InvertedLookTurnsThePitchTheOtherWay) {
  // Inversion changes only the sign, so 0.13 becomes -0.13 and the turning speed stays the same.
  EXPECT_FLOAT_EQ(PitchSensitivity(0.13f), 0.13f);
  SetInvertLook(true);
  EXPECT_FLOAT_EQ(PitchSensitivity(0.13f), -0.13f);
}

}  // namespace
}  // namespace game
