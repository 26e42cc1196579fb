// The cross-promotion on the home screen: the trailer panel never stands over the exit dialog,
// however the dialog was opened, and the screens' repeated requests keep one icon routine.
#include "framework/input.h"
#include "game/frontend/xm_home_ui.h"
#include "game/scenes/home_scene.h"
#include "game/services/my_video_ad.h"
#include "game/state/xm_data.h"
#include "tests/game/services/promo_fixture.h"

namespace game::test {
namespace {

class HomePromotionTest : public PromoTest {
 protected:
  XM_HomeUI& LoadHome() {
    RegisterHomeScene();
    GameData.isFirstLogin = false;  // a later visit, which shows the cross-promotion
    EXPECT_TRUE(world->LoadSceneNow(kHomeScene));
    Frame();
    return *XM_HomeUI::Instance.get();
  }
  // Each show takes the next trailer: enough for every show of a test.
  void Trailers() {
    std::vector<std::string> lines;
    for (const char* name : {"A", "B", "C", "D"}) {
      const std::string path = std::string("/") + name + ".mp4";
      Publish(path, Trailer(10));
      lines.push_back(VideoLine(name, 20, Url(path), true, "Title"));
    }
    DownloadVideos(lines);
  }
  static bool VideoShown(XM_HomeUI& home) {
    return home.myVideoAD->IsHPAdShown() || home.myVideoAD->IsSPAdShown();
  }
  void Back() {
    framework::Input::PressBack();
    Frame();
  }
};

TEST_F(HomePromotionTest, TheBackKeysExitDialogHasNoTrailerOverItWhetherShownOrStillWaiting) {
  Trailers();
  {
    XM_HomeUI& home = LoadHome();  // the trailer is asked for and waits its half second
    Back();
    RunFor(1.0);
    EXPECT_TRUE(home.exitUI->activeSelf());
    EXPECT_FALSE(VideoShown(home)) << "a show still waiting when the dialog opened";
  }
  XM_HomeUI& home = LoadHome();
  RunFor(0.6);
  ASSERT_TRUE(VideoShown(home));
  Back();
  RunFor(0.3);
  EXPECT_TRUE(home.exitUI->activeSelf());
  EXPECT_FALSE(VideoShown(home)) << "a trailer already up";

  // No shows the menu and the trailer again; the back key on the dialog shows the menu alone.
  ASSERT_TRUE(home.exitNoBtn->Press());
  RunFor(0.6);
  EXPECT_TRUE(VideoShown(home));
  Back();
  RunFor(0.3);
  ASSERT_TRUE(home.exitUI->activeSelf());
  Back();
  RunFor(0.6);
  EXPECT_TRUE(home.homeUI->activeSelf());
  EXPECT_FALSE(VideoShown(home));
}

TEST_F(HomePromotionTest, PlayBackAndNoAskForTheIconAgainAndItKeepsOneRoutine) {
  Publish("/a.png", PngIcon(10));
  DownloadIcons({IconLine("A", "com.maker.a", 150, Url("/a.png"), "https://store.example/A")});
  XM_HomeUI& home = LoadHome();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(home.playBtn->Press());
    RunFor(1.1);
    ASSERT_TRUE(home.backBtn->Press());
    ASSERT_TRUE(home.exitBtn->Press());
    RunFor(0.3);
    ASSERT_TRUE(home.exitNoBtn->Press());
  }
  EXPECT_EQ(home.myIconAD->RunningRoutines("StartShowIconAD"), 1);
  EXPECT_TRUE(home.myIconAD->myIconAdBtn->object().activeInHierarchy());
}

}  // namespace
}  // namespace game::test
