// The loading screen: its bar's time per channel, the hub's loading flag and the banner, the
// age-rating notice that holds the screen up, and the "Loading" scene's way on to the home screen.
#include "engine/ui/ui_driver.h"
#include "game/level/screen_history.h"
#include "game/scenes/front_end_widgets.h"
#include "game/scenes/loading_scene.h"
#include "game/services/ads.h"
#include "game/services/my_loading.h"
#include "game/services/orva.h"
#include "tests/game/scenes/home_screen_fixture.h"

namespace game::test {
namespace {

class LoadingScreenTest : public HomeScreenTest {
 protected:
  // Builds the loading screen straight onto a canvas, without the "Loading" scene. The hub has to
  // exist by then, since the screen sets the hub's loading flag when it starts.
  MyLoading& Screen() {
    engine::Object& canvas = frontend_widgets::Canvas(*world, "Canvas");
    MyLoading& loading = BuildLoadingScreen(canvas);
    loading.object().SetActive(true);
    return loading;
  }
  static bool Up(MyLoading& loading) { return loading.object().activeSelf(); }
  static float Bar(MyLoading& loading) { return loading.loadingSlider->value(); }
};

TEST_F(LoadingScreenTest, TheBarFillsInTwoSecondsOrFourInAChinaBuildThenTheScreenClosesAndTheBannerComes) {
  struct Case {
    Channel channel;
    float seconds;
  };
  // Each round gets a new world and hub, and its times are fractions of that channel's bar: for 4
  // s the checks fall at about 2 s, 3.9 s and 4.05 s.
  for (const Case c : {Case{Channel::GooglePlay, 2.f}, Case{Channel::TapTap, 4.f}}) {
    SCOPED_TRACE(c.seconds);
    world = std::make_unique<engine::World>();
    engine::Settings::SetInt("ShowPrivacy", 1);  // game time runs in the China build too
    BuildHub(c.channel);
    Ads& ads = *Orva::Instance->ads();
    MyLoading& loading = Screen();
    EXPECT_TRUE(Orva::Instance->isLoading);
    EXPECT_FALSE(ads.bannerNeedShow) << "no banner over the loading screen";
    EXPECT_TRUE(ads.hasInitServices);
    RunFor(c.seconds / 2.f);
    // The tolerance allows for whole frames: 0.03 of a 2 s bar is 0.06 s, a little over three
    // frames.
    EXPECT_NEAR(Bar(loading), 0.5f, 0.03f);
    EXPECT_TRUE(Up(loading));
    RunFor(c.seconds / 2.f - 0.1f);
    EXPECT_TRUE(Up(loading)) << "not full yet";
    RunFor(0.15f);
    EXPECT_FALSE(Up(loading));
    EXPECT_FLOAT_EQ(Bar(loading), 1.f);
    EXPECT_FALSE(Orva::Instance->isLoading);
    EXPECT_TRUE(ads.bannerNeedShow);
  }
}

// The full bar and the closed notice are both needed to finish. Whichever comes last ends the
// loading, here the notice.
TEST_F(LoadingScreenTest, AnOpenAgeNoticeHoldsTheFullBarUntilItIsClosed) {
  BuildHub();
  MyLoading& loading = Screen();
  int finished = 0;
  loading.OnLoadingFinished.Add([&finished] { ++finished; });
  Frame();
  engine::ui::UiDriver driver(*world);
  ASSERT_EQ(driver.Press(*loading.ageTipsBtn), engine::ui::PressOutcome::Pressed);
  EXPECT_TRUE(loading.ageTipsUI->activeSelf());
  // Longer than the 2 s this channel's bar takes, so the bar is full and only the notice still
  // holds the screen.
  RunFor(3.f);
  EXPECT_FLOAT_EQ(Bar(loading), 1.f);
  EXPECT_TRUE(Up(loading)) << "the notice is still open";
  EXPECT_TRUE(Orva::Instance->isLoading);
  EXPECT_EQ(finished, 0);
  ASSERT_EQ(driver.Press(*loading.closeAgeTipsUIBtn), engine::ui::PressOutcome::Pressed);
  // No frame runs after the press: closing the notice must itself close the screen, clear the flag
  // and raise the finished event once.
  EXPECT_FALSE(Up(loading));
  EXPECT_FALSE(Orva::Instance->isLoading);
  EXPECT_EQ(finished, 1);
}

TEST_F(LoadingScreenTest, TheLoadingSceneBuildsTheHubAndGoesOnToTheMenu) {
  // The scene gets the function that builds the hub, so this test does not call BuildHub; the hub
  // must come from loading the scene.
  RegisterLoadingScene([](engine::World& w) { BuildServiceHub(w); });
  ASSERT_TRUE(world->LoadSceneNow(kLoadingScene));
  Frame();
  ASSERT_NE(Orva::Instance.get(), nullptr);
  RunFor(2.1f);
  EXPECT_EQ(world->activeSceneName(), kHomeScene);
  ASSERT_NE(Orva::Instance.get(), nullptr) << "the hub survives the load";
  XM_HomeUI* home = XM_HomeUI::Instance.get();
  ASSERT_NE(home, nullptr);
  // This test never sets the first-visit flag itself, as LoadHome would, so the immediate menu
  // follows from the loading screen having run.
  EXPECT_TRUE(On(home->homePanel)) << "the run has shown its loading screen: the menu comes at once";
  EXPECT_TRUE(On(home->exitBtn));
  EXPECT_THAT(ScreenHistory::Of(*world).shown, ::testing::ElementsAre("Loading", "Home"));
}

}  // namespace
}  // namespace game::test
