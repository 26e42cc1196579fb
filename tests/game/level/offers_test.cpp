/*
 * Drives the weapon and ammunition offers of an arena visit the way a player would: buttons are
 * pressed through the UI driver and a world is stepped 60 times per simulated second. The fixture
 * clears the shared game state, opens the stores in a temporary folder and seeds the random draws,
 * after which Open loads the arena and waits for the offer screen. Tests then compare what the
 * controller shows with the ownership flags, the player's inventory and the time scale. Videos
 * either run on a simulated network or are replaced by raising the completion event by hand. The
 * draw itself is tested on a bare controller without a scene.
 */
#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "framework/inventory.h"
#include "framework/pause.h"
#include "game/level/screen_history.h"
#include "game/level/xm_game_ui.h"
#include "game/level/xm_player_inventory.h"
#include "game/scenes/game_resources.h"
#include "game/services/ads.h"
#include "game/services/orva.h"
#include "game/services/service_hub.h"
#include "game/state/xm_data.h"
#include "tests/support/temp_folder.h"

namespace game {
namespace {

using engine::Object;
using engine::ui::PressOutcome;
using Weapons = XM_GameUI::Weapons;

// An unset reference counts as hidden, so a false result alone does not prove that the panel
// exists. A panel whose parent is switched off is hidden as well.
bool Shown(const XM_GameUI::Panel& panel) {
  return panel && panel->activeInHierarchy();
}
bool Shown(const XM_GameUI::ButtonRef& button) {
  return button && button->object().activeInHierarchy();
}
// The placeholder makes a comparison with an unset label fail with readable output instead of
// dereferencing nothing.
std::string TextOf(const XM_GameUI::Label& label) {
  return label ? label->text() : std::string("<none>");
}

// Simulated networks that never have a video, and ones that fill at once and whose viewer watches
// a 10 s video to the end.
sdk::ads::AdSimDef NoVideos() {
  sdk::ads::AdSimDef def;
  def.primary.enabled = false;
  def.secondary.enabled = false;
  return def;
}
sdk::ads::AdSimDef Videos() {
  sdk::ads::AdSimDef def;
  // Start-up and loading take 0.1 s each, well inside the 1.1 s that Open runs, so a video can be
  // ready before the first tap. The second network is off, which leaves a single source.
  def.primary.initDelaySeconds = 0.1;
  def.secondary.enabled = false;
  def.defaultUnit.loadLatencySeconds = 0.1;
  def.defaultUnit.videoSeconds = 10;
  return def;
}

// The MazeWall arena with a service hub, run until its offer screen has come up.
class OfferScreenTest : public ::testing::Test {
 protected:
  // Declared before the world so that it is destroyed after it.
  testsupport::TempFolder folder{"offers"};
  std::unique_ptr<engine::World> world;

  // The shared state is cleared and the stores are opened before the world exists, and the
  // resources are registered before a scene asks for them. The fixed seed makes the weapon draws
  // repeat from run to run.
  void SetUp() override {
    XM_Data = {};
    GameData = {};
    engine::Settings::Open(folder.Path());
    engine::SaveFileStore::Open(folder.Path());
    engine::ProtectedStore::Open(folder.Path());
    RegisterGameResources();
    RegisterServiceResources();
    engine::Random::InitState(7);
    world = std::make_unique<engine::World>();
  }
  // The world goes first, so its components are gone before the stores close. Clearing the globals
  // keeps one test's weapons and placement out of the next.
  void TearDown() override {
    world.reset();
    engine::ProtectedStore::Close();
    engine::SaveFileStore::Close();
    engine::Settings::Close();
    XM_Data = {};
    GameData = {};
  }

  // The hub has to be built before its ad services start. 1.1 s is just past the moment the screen
  // comes up, since at 0.9 s it is still hidden. A failed ASSERT leaves only this helper, and the
  // calling test carries on.
  void Open(const sdk::ads::AdSimDef& def = NoVideos()) {
    BuildServiceHub(*world, OrvaDef{Channel::GooglePlay, def});
    Orva::Instance->ads()->InitServices();
    ASSERT_TRUE(world->LoadSceneNow("MazeWall"));
    RunFor(1.1);
    ASSERT_TRUE(Shown(ui().chooseWeaponUI)) << "the offer screen is up a second into the visit";
  }
  void RunFor(double seconds) {
    // Rounding to whole frames keeps a product slightly under an integer from losing one: 0.25 s
    // is 15 frames and 1.1 s is 66. The step handed to the world is the same even while the time
    // scale is 0.
    for (auto frames = std::llround(seconds * 60.0); frames > 0; --frames) world->Step(1.f / 60.f);
  }
  // Looked up on each call, so it follows the controller of the current world. It can be used only
  // once a scene with a controller is loaded.
  XM_GameUI& ui() { return *XM_GameUI::Instance; }
  Ads& ads() { return *Orva::Instance->ads(); }
  PressOutcome Tap(const XM_GameUI::ButtonRef& button) {
    engine::ui::UiDriver driver(*world);
    return driver.Press(*button);
  }
  // The references are copied into the list before the first tap, so a tap cannot change which
  // buttons follow. The first press that fails ends the list, and the calling test still
  // continues.
  void TapAll(std::initializer_list<XM_GameUI::ButtonRef> buttons) {
    for (const auto& b : buttons) ASSERT_EQ(Tap(b), PressOutcome::Pressed) << b->object().name();
  }
  // Equals the number of owned weapons as long as each flag is 0 or 1.
  int OwnedFlags() const {
    return XM_Data.has_Deagle_Count + XM_Data.has_AK47_Count + XM_Data.has_M4A1_Count +
           XM_Data.has_MAC10_Count + XM_Data.has_P90_Count + XM_Data.has_AUG_Count + XM_Data.has_M95_Count;
  }
  const framework::PlayerInventory& inventory() { return *ui().myXM_PlayerInventory->myInventory; }
  // The inventory is searched by name and id together, so the ids must match those the bridge
  // hands out. Any name not listed takes id 7, the M95's.
  bool Holds(const std::string& weapon) {
    const int id = weapon == "Deagle"  ? 1
                   : weapon == "AK47"  ? 2
                   : weapon == "M4A1"  ? 3
                   : weapon == "MAC10" ? 4
                   : weapon == "P90"   ? 5
                   : weapon == "AUG"   ? 6
                                       : 7;
    return inventory().FindWeapon(engine::Name(weapon), id) != nullptr;
  }
};

TEST_F(OfferScreenTest, ComesUpASecondIntoTheVisitOnTheWeaponViewWithGameTimeStopped) {
  // Open is not used here because it runs past the moment under test. The checks fall after 54
  // frames, before the screen, and after 66, when it is up.
  BuildServiceHub(*world, OrvaDef{Channel::GooglePlay, NoVideos()});
  ASSERT_TRUE(world->LoadSceneNow("MazeWall"));
  RunFor(0.9);
  EXPECT_FALSE(Shown(ui().chooseWeaponUI));
  EXPECT_FALSE(Shown(ui().gameUI)) << "the HUD is hidden while the screen is on its way";
  RunFor(0.2);
  EXPECT_TRUE(Shown(ui().chooseWeaponUI));
  EXPECT_TRUE(Shown(ui().chooseWeaponRoot));
  EXPECT_FALSE(Shown(ui().chooseBulletRoot));
  EXPECT_FALSE(Shown(ui().CloseChooseWeaponBtn)) << "the two free picks come first";
  EXPECT_TRUE(framework::TimePause::IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_EQ(ScreenHistory::Of(*world).shown, std::vector<std::string>{"Offer"});
  EXPECT_EQ(OwnedFlags(), 0) << "the visit starts unarmed";
}

// The two free picks: on one slot twice, or on two slots.
TEST_F(OfferScreenTest, TheTwoFreePicksOwnTwoDifferentWeaponsAndMarkTheEmptySlotsForVideos) {
  struct Case {
    const char* name;
    bool secondOnA;  // A then A, or A then B
    // Expected video marks once both free picks are spent. With A then A, slots B and C are still
    // empty and carry the mark; with A then B only C does.
    bool videoA, videoB, videoC;
  };
  const Case cases[] = {
      {"A then A", true, false, true, true},
      {"A then B", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already run SetUp once, so each pass closes that visit before opening
    // its own, and the last one is closed by the framework. The seed is set again too, so both
    // cases start from the same random sequence.
    TearDown();  // a fresh visit for each case
    SetUp();
    Open();
    TapAll({ui().chooseWeaponABtn});
    // Copied, because a second pick on A overwrites the slot's weapon name.
    const std::string first = ui().WeaponAName;
    EXPECT_EQ(TextOf(ui().tipsText), "Get Weapon : " + first);
    EXPECT_EQ(ui().tipsText->color, glm::vec4(0.f, 1.f, 0.f, 1.f));
    EXPECT_FALSE(Shown(ui().CloseChooseWeaponBtn));
    TapAll({c.secondOnA ? ui().chooseWeaponABtn : ui().chooseWeaponBBtn});
    const std::string second = c.secondOnA ? ui().WeaponAName : ui().WeaponBName;

    EXPECT_NE(first, second);
    // Order matters: the list keeps the weapons in the order they were drawn, whichever slot they
    // landed on.
    EXPECT_EQ(ui().hasWeaponList, (std::vector<std::string>{first, second}));
    EXPECT_EQ(OwnedFlags(), 2);
    EXPECT_EQ(ui().currentGetWeaponCount, 2);
    EXPECT_EQ(TextOf(ui().chooseWeaponAText), c.secondOnA ? second : first);
    EXPECT_EQ(Shown(ui().chooseWeaponVideoA), c.videoA);
    EXPECT_EQ(Shown(ui().chooseWeaponVideoB), c.videoB);
    EXPECT_EQ(Shown(ui().chooseWeaponVideoC), c.videoC);
    EXPECT_TRUE(Shown(ui().CloseChooseWeaponBtn));
    // Slot A shows the model of its latest weapon only.
    int modelsOnA = 0;
    // Counts each child's own switch, not its visibility. After A then A two weapons have been
    // drawn on this slot, and the earlier model must be off.
    for (engine::Transform* child : ui().WeaponAPoint->transform().children())
      modelsOnA += child->object().activeSelf() ? 1 : 0;
    EXPECT_EQ(modelsOnA, 1);
  }
}

TEST_F(OfferScreenTest, CloseGivesThePicksToThePlayerRestartsTimeAndOffersAmmunition) {
  Open();
  // One pick on each slot uses up the free picks, which is what brings up the close button pressed
  // below.
  TapAll({ui().chooseWeaponABtn, ui().chooseWeaponBBtn});
  const std::string a = ui().WeaponAName, b = ui().WeaponBName;
  EXPECT_FALSE(Holds(a)) << "nothing is handed over before the screen closes";
  EXPECT_FALSE(Shown(ui().addBulletBtn));
  TapAll({ui().CloseChooseWeaponBtn});

  EXPECT_FALSE(Shown(ui().chooseWeaponUI));
  EXPECT_TRUE(Shown(ui().gameUI));
  EXPECT_TRUE(Holds(a) && Holds(b));
  EXPECT_FALSE(framework::TimePause::IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(Shown(ui().addBulletBtn)) << "both ammunition grants are still open";
  EXPECT_EQ(ScreenHistory::Of(*world).shown, (std::vector<std::string>{"Offer", "HUD"}));
  EXPECT_EQ(ui().offersTaken, 2);
}

TEST_F(OfferScreenTest, APaidPickWithoutAVideoSaysSoInRedAndGrantsNothing) {
  Open();
  // The free picks are spent on A and B, so the tap on C asks for a video. The placement is
  // recorded even though none can play, while the flags stay at two.
  TapAll({ui().chooseWeaponABtn, ui().chooseWeaponBBtn, ui().chooseWeaponCBtn});
  EXPECT_EQ(GameData.RwdPlacement, AdPlacement::RwdGetWeaponC);
  EXPECT_TRUE(Shown(ui().tipsUI));
  EXPECT_EQ(TextOf(ui().tipsText), "Video not ready,Try later!");
  EXPECT_EQ(ui().tipsText->color, glm::vec4(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(OwnedFlags(), 2);
  EXPECT_FALSE(ui().hasGetWeaponC);
}

// A completed video pays out a second later, on the placement it was watched for, and leaves the
// offer screen's pause alone.
TEST_F(OfferScreenTest, APaidWeaponArrivesASecondAfterTheVideoOnTheSlotItWasWatchedFor) {
  Open(Videos());
  TapAll({ui().chooseWeaponABtn, ui().chooseWeaponBBtn});
  // Without a ready video the tap on C would take the "not ready" path and the wait below would
  // run out.
  ASSERT_TRUE(ads().HasRewardAd());
  engine::LogCapture log;
  TapAll({ui().chooseWeaponCBtn});  // the video starts
  // At most 900 frames, or 15 s, for a 10 s video. The loop ends on the frame the reward is
  // flagged, so the one-second delay is measured from there.
  for (int frame = 0; frame < 15 * 60 && !ads().shouldGetReward; ++frame) world->Step(1.f / 60.f);
  ASSERT_TRUE(ads().shouldGetReward) << "the viewer watched it through";
  EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the open offer screen keeps play stopped";
  // A tap inside the reward's second changes the placement but not what was paid for.
  TapAll({ui().chooseWeaponABtn});
  RunFor(0.5);
  EXPECT_FALSE(ui().hasGetWeaponC) << "the reward is a second away";
  RunFor(0.6);
  EXPECT_TRUE(log.Contains("has reward"));
  EXPECT_TRUE(ui().hasGetWeaponC);
  // Two free weapons and the paid one. The extra tap on A has added nothing.
  EXPECT_EQ(ui().hasWeaponList.size(), 3u);
  EXPECT_FALSE(Shown(ui().chooseWeaponVideoC));
  EXPECT_EQ(TextOf(ui().tipsText), "Add " + ui().WeaponCName);
  EXPECT_EQ(TextOf(ui().chooseWeaponCText), ui().WeaponCName);
  EXPECT_TRUE(framework::TimePause::IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

TEST_F(OfferScreenTest, ClosingInsideTheRewardsSecondStillHandsThePaidWeaponOver) {
  Open();
  TapAll({ui().chooseWeaponABtn, ui().chooseWeaponBBtn, ui().chooseWeaponBBtn});  // paid pick on B
  // Stands in for a watched video. None is available in this visit, so what counts is the
  // placement the tap on B recorded. The screen is then closed before the reward's second has
  // passed.
  ads().OnRewardVideoCompletedEvent.Raise();
  TapAll({ui().CloseChooseWeaponBtn});
  RunFor(1.1);
  ASSERT_EQ(ui().hasWeaponList.size(), 3u);
  // The paid weapon is the newest in the list and has replaced the free one as B's current weapon,
  // yet the player must hold all three.
  EXPECT_EQ(ui().WeaponBName, ui().hasWeaponList.back());
  EXPECT_TRUE(Holds(ui().WeaponBName));
  for (const std::string& name : ui().hasWeaponList) EXPECT_TRUE(Holds(name)) << name;
}

TEST_F(OfferScreenTest, AVideoCompletedOutsideTheOfferScreenRestartsGameTime) {
  Open();
  TapAll({ui().chooseWeaponABtn, ui().chooseWeaponBBtn, ui().CloseChooseWeaponBtn});
  engine::Time::SetTimeScale(0.f);  // as a screen that stopped play behind the video
  // Null belongs to no slot, so the reward has nothing to grant on this screen.
  GameData.RwdPlacement = AdPlacement::Null;
  engine::LogCapture log;
  ads().OnRewardVideoCompletedEvent.Raise();
  // Checked before any frame runs: time restarts with the event itself, not with the reward a
  // second later. While the offer screen is open the scale stays at 0 instead.
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  RunFor(1.1);
  EXPECT_TRUE(log.Contains("has reward"));
  EXPECT_EQ(ui().offersTaken, 2) << "another placement's reward grants nothing here";
}

// The ammunition view with AK47 on A, M95 on B and nothing on C.
TEST_F(OfferScreenTest, TheAmmunitionViewGivesOneFreeGrantThenAsksForVideos) {
  Open();
  TapAll({ui().chooseWeaponABtn, ui().chooseWeaponBBtn, ui().CloseChooseWeaponBtn});
  // Make the two draws the ones this case is about.
  XM_Data.has_Deagle_Count = XM_Data.has_M4A1_Count = XM_Data.has_MAC10_Count = 0;
  XM_Data.has_P90_Count = XM_Data.has_AUG_Count = 0;
  XM_Data.has_AK47_Count = XM_Data.has_M95_Count = 1;
  // A slot's weapon is kept both as an enum value and as its label's text, so the two are set
  // together to agree with the flags above.
  ui().myCurrentWeaponA = Weapons::AK47;
  ui().myCurrentWeaponB = Weapons::M95;
  ui().chooseWeaponAText->SetText("AK47");
  ui().chooseWeaponBText->SetText("M95");

  TapAll({ui().addBulletBtn});
  EXPECT_FALSE(Shown(ui().addBulletBtn));
  // 15 frames, by which time the ammunition view must have replaced the weapon view.
  RunFor(0.25);
  ASSERT_TRUE(Shown(ui().chooseBulletRoot));
  EXPECT_FALSE(Shown(ui().chooseWeaponRoot));
  EXPECT_TRUE(framework::TimePause::IsPaused());
  EXPECT_TRUE(Shown(ui().chooseBulletAGiftObj) && Shown(ui().chooseBulletBGiftObj));
  EXPECT_FALSE(Shown(ui().chooseBulletVideoA) || Shown(ui().chooseBulletVideoB));
  EXPECT_FALSE(Shown(ui().chooseBulletCBtn));
  EXPECT_EQ(TextOf(ui().addBulletA1Count), "+ 30");
  EXPECT_EQ(TextOf(ui().addBulletA2Count), "+ 30");
  EXPECT_EQ(TextOf(ui().addBulletB1Count), "+ 5");
  EXPECT_EQ(TextOf(ui().chooseBulletAText), "AK47");
  // Compares addresses: the AK47 display model must hang under slot A's own mounting point.
  EXPECT_EQ(ui().AK47_2->transform().parent(), &ui().addBulletWeaponAPoint->transform());

  const int takenBefore = ui().offersTaken;
  // One free grant is shared by the whole view. Taking it on A therefore also changes B from a
  // gift to a video offer.
  TapAll({ui().chooseBulletABtn});
  EXPECT_TRUE(ui().hasGetBulletA && ui().hasFreeGetBullet);
  EXPECT_EQ(inventory().AmmoCount(ui().myXM_PlayerInventory->AmmoOf(2)), 30);
  EXPECT_TRUE(Shown(ui().freeAddBulletA));
  EXPECT_FALSE(Shown(ui().chooseBulletBGiftObj));
  EXPECT_TRUE(Shown(ui().chooseBulletVideoB)) << "B's grant now costs a video";

  TapAll({ui().chooseBulletABtn});  // taken already: nothing
  EXPECT_EQ(inventory().AmmoCount(ui().myXM_PlayerInventory->AmmoOf(2)), 30);
  EXPECT_EQ(ui().offersTaken, takenBefore + 1);

  // Cleared so that the placement found after the tap must have been set by that tap.
  GameData.RwdPlacement = AdPlacement::Null;
  TapAll({ui().chooseBulletBBtn});  // no video: nothing, no tip
  EXPECT_EQ(GameData.RwdPlacement, AdPlacement::RwdGetBulletB);
  EXPECT_FALSE(ui().hasGetBulletB);
  ads().OnRewardVideoCompletedEvent.Raise();
  RunFor(1.1);
  EXPECT_TRUE(ui().hasGetBulletB);
  // 7 is the M95's id, and its grant is the 5 rounds announced on the button. The free AK47 grant
  // gave 30 in the same way.
  EXPECT_EQ(inventory().AmmoCount(ui().myXM_PlayerInventory->AmmoOf(7)), 5);
  EXPECT_FALSE(Shown(ui().videoADB));
  EXPECT_EQ(ui().offersTaken, takenBefore + 2);

  TapAll({ui().CloseChooseWeaponBtn});
  EXPECT_FALSE(Shown(ui().addBulletBtn)) << "no grant is left open";
}

// The draw on a bare controller: every weapon once, then nothing.
TEST(OfferDraw, DrawsEachWeaponOnceAndLeavesTheSlotAsItWasWhenAllSevenAreOwned) {
  engine::World world;
  Object& o = world.CreateObject("XM_GameUI");
  // Switched off before the controller is added, so the draw can be called without the controller
  // starting a level.
  o.SetActive(false);
  auto& ui = o.AddComponent<XM_GameUI>();
  XM_Data = {};
  engine::Random::InitState(3);
  std::set<std::string> drawn;
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(ui.RandomGetWeaponA());
    // insert reports false for a name already in the set, which catches a weapon drawn twice.
    EXPECT_TRUE(drawn.insert(ui.WeaponAName).second) << ui.WeaponAName << " twice";
  }
  EXPECT_EQ(XM_Data.has_Deagle_Count + XM_Data.has_AK47_Count + XM_Data.has_M4A1_Count +
                XM_Data.has_MAC10_Count + XM_Data.has_P90_Count + XM_Data.has_AUG_Count +
                XM_Data.has_M95_Count,
            7);
  // Slot A still shows the seventh draw. The refused draws below must leave it, and B's unset
  // mark, untouched.
  const Weapons slot = ui.myCurrentWeaponA;
  const std::string name = ui.WeaponAName;
  EXPECT_FALSE(ui.RandomGetWeaponA()) << "with all seven owned the draw ends at once";
  EXPECT_FALSE(ui.RandomGetWeaponB());
  EXPECT_EQ(ui.myCurrentWeaponA, slot);
  EXPECT_EQ(ui.WeaponAName, name);
  EXPECT_FALSE(ui.hasGetWeaponB);
  EXPECT_EQ(ui.hasWeaponList.size(), 7u);
  // No fixture cleans up here, so the flags set by the draws are cleared by hand for the tests
  // that follow.
  XM_Data = {};
}

}  // namespace
}  // namespace game
