// The cross-promotion icon button and trailer panels on the interface model, and the headless
// trailer player.
#include "game/services/my_icon_ad.h"
#include "game/services/my_video_ad.h"
#include "game/services/video_player.h"

#include "tests/game/services/promo_fixture.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds the screens to PromoTest. A test first publishes and downloads adverts through the loopback
// server, then shows them on a canvas in the fixture's world and advances time with RunFor, whose
// frames last a sixtieth of a second each.
class PromoScreensTest : public PromoTest {
 protected:
  // Each call creates another canvas. The world owns it, so `screen` must not be used after NewRun
  // has replaced the world.
  void NewScreen() { screen = &world->CreateObject("Canvas"); }

  MyIconAD& IconButton() {
    NewScreen();
    MyIconAD& icon = MyIconAD::Build(*screen);
    Frame();
    return icon;
  }
  MyVideoAD& VideoPanels() {
    NewScreen();
    MyVideoAD& panels = MyVideoAD::Build(*screen);
    Frame();
    return panels;
  }
  // A has the higher priority, 150 against 120, so the tests can count on A being shown first and
  // B next. DownloadIcons also turns `showIconAd` on, so a test that wants it off must set it
  // after this call.
  void TwoIcons(std::string_view secondStore = "https://store.example/B") {
    Publish("/a.png", PngIcon(10));
    Publish("/b.png", PngIcon(20));
    DownloadIcons({IconLine("A", "com.maker.a", 150, Url("/a.png"), "https://store.example/A"),
                   IconLine("B", "com.maker.b", 120, Url("/b.png"), secondStore)});
  }
  bool IconShown(MyIconAD& icon) { return icon.myIconAdBtn->object().activeInHierarchy(); }

  engine::Object* screen = nullptr;
};

TEST_F(PromoScreensTest, TheIconButtonPopsInANewIconEveryFourSecondsWithOneRoutine) {
  TwoIcons();
  MyIconAD& icon = IconButton();
  // Play, Back and No all ask for the icon again.
  for (int i = 0; i < 3; ++i) icon.ShowMyIconAd();
  // Three calls must share one routine. A second one running beside it would change icons more
  // often than every four seconds.
  EXPECT_EQ(icon.RunningRoutines("StartShowIconAD"), 1);
  ASSERT_TRUE(IconShown(icon));
  EXPECT_EQ(icon.myIconAdName->text(), "A");
  EXPECT_EQ(icon.myIconAdImage->spriteSize, glm::vec2(4.f, 4.f));
  // The icon is active at once but has no size yet. The 24 frames of the next 0.4 s cover the
  // whole 0.3 s of scaling.
  EXPECT_EQ(icon.myIconAdBtn->transform().localScale(), glm::vec3(0.f));
  RunFor(0.4);
  EXPECT_EQ(icon.myIconAdBtn->transform().localScale(), glm::vec3(1.f)) << "scaled in over 0.3 s";

  // Together with the 0.4 s above this makes 4.1 s, just past the change at four seconds, so
  // exactly one change has happened.
  RunFor(3.7);
  EXPECT_EQ(icon.myIconAdName->text(), "B");
  EXPECT_NE(icon.myIconAdImage->sprite, "");
  EXPECT_EQ(ads().SpriteImage(icon.myIconAdImage->sprite)->width, 4);

  icon.HideMyIconAd();
  Frame();
  EXPECT_FALSE(IconShown(icon));
  EXPECT_EQ(icon.RunningRoutines("StartShowIconAD"), 0);
  // Longer than one four-second turn, so a routine that had survived the hiding would have shown
  // the icon again by now.
  RunFor(4.5);
  EXPECT_FALSE(IconShown(icon));
}

TEST_F(PromoScreensTest, TheIconButtonStaysHiddenWithoutTheSwitchOrAnIcon) {
  MyIconAD& icon = IconButton();
  icon.ShowMyIconAd();
  EXPECT_FALSE(IconShown(icon)) << "no icon downloaded";
  TwoIcons();
  // The icons are downloaded by now, so the switch alone must keep the button hidden.
  ads().showIconAd = false;
  icon.ShowMyIconAd();
  EXPECT_FALSE(IconShown(icon)) << "switched off remotely";
  EXPECT_EQ(icon.RunningRoutines("StartShowIconAD"), 0);
}

TEST_F(PromoScreensTest, AnIconClickOpensOnlyWebStorePages) {
  TwoIcons("javascript:alert(1)");
  MyIconAD& icon = IconButton();
  icon.ShowMyIconAd();
  // A click opens the store page and also hides the button, so the icon has to be asked for again
  // before the second click.
  ASSERT_TRUE(icon.myIconAdBtn->Press());
  EXPECT_THAT(opened, ElementsAre("https://store.example/A"));
  EXPECT_FALSE(IconShown(icon));

  icon.ShowMyIconAd();  // B, whose downloaded store address is not a web address
  ASSERT_EQ(icon.myIconAdName->text(), "B");
  ASSERT_TRUE(icon.myIconAdBtn->Press());
  // The list still holds only A's page: B's address never reached the opener, and the single
  // warning shows that the click was handled and turned down.
  EXPECT_THAT(opened, ElementsAre("https://store.example/A"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "refused"), 1);
}

// The landscape field picks the panel: "1" gives the HP panel, "0" the SP panel. A trailer is not
// repeated within a run, so the fourth request shows nothing.
TEST_F(PromoScreensTest, ThreeTrailersGiveThreePanelsThenNone) {
  Publish("/a.mp4", Trailer(10));
  Publish("/b.mp4", Trailer(10));
  Publish("/c.mp4", Trailer(10));
  DownloadVideos({VideoLine("A", 20, Url("/a.mp4"), true, "Title A"),
                  VideoLine("B", 130, Url("/b.mp4"), false, "Title B"),
                  VideoLine("C", 30, Url("/c.mp4"), true, "Title C")});
  MyVideoAD& panels = VideoPanels();

  std::vector<std::string> names;
  for (int show = 0; show < 4; ++show) {
    panels.ShowMyVideoAd();
    RunFor(0.4);
    EXPECT_FALSE(panels.IsHPAdShown() || panels.IsSPAdShown()) << "half a second passes first";
    // 0.4 s and 0.2 s make 0.6 s, just past the delay of half a second.
    RunFor(0.2);
    if (panels.IsHPAdShown())
      names.push_back(panels.HPAdNameText->text() + "/HP/" + panels.HPAdTitleText->text());
    if (panels.IsSPAdShown())
      names.push_back(panels.SPAdNameText->text() + "/SP/" + panels.SPAdTitleText->text());
    EXPECT_FALSE(panels.IsHPAdShown() && panels.IsSPAdShown());
    // Closing the open panel readies the next round. The SP button is tried only if the HP press
    // is refused, and in the fourth round, with both refused, the last condition lets the loop
    // end.
    ASSERT_TRUE(panels.CloseHPAdBtn->Press() || panels.CloseSPAdBtn->Press() || show == 3);
  }
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "B/SP/Title B");
  // Only B's place is fixed, by its priority of 130. A and C may come in either order, so these
  // two are sorted before the comparison.
  std::sort(names.begin() + 1, names.end());
  EXPECT_THAT(names, ElementsAre("B/SP/Title B", "A/HP/Title A", "C/HP/Title C"));
}

TEST_F(PromoScreensTest, HidingBeforeTheHalfSecondCancelsThePendingShow) {
  Publish("/a.mp4", Trailer(10));
  DownloadVideos({VideoLine("A", 20, Url("/a.mp4"), true, "Title A")});
  MyVideoAD& panels = VideoPanels();
  panels.ShowMyVideoAd();
  RunFor(0.2);
  panels.HideMyVideoAd();  // the exit dialog opens
  // 1.2 s have passed since the request, well beyond the half second, so a show that was still
  // pending would be visible.
  RunFor(1.0);
  EXPECT_FALSE(panels.IsHPAdShown());
  EXPECT_FALSE(panels.IsSPAdShown());
}

TEST_F(PromoScreensTest, ATrailerPlaysForItsLengthInRealTimeAndItsClickOpensTheStore) {
  Publish("/a.mp4", Trailer(50));  // 2 seconds
  DownloadVideos({VideoLine("A", 20, Url("/a.mp4"), true, "Title A", "https://store.example/A")});
  MyVideoAD& panels = VideoPanels();
  int ended = 0;
  // Added before the show so that no end can be missed. The count must come to exactly one, so a
  // trailer that loops or reports its end twice fails.
  panels.HPAdVideoPlayer->loopPointReached.Add([&ended] { ++ended; });
  panels.ShowMyVideoAd();
  RunFor(0.6);
  VideoPlayer& player = *panels.HPAdVideoPlayer;
  ASSERT_TRUE(player.isPlaying()) << player.lastError();
  EXPECT_NEAR(player.length(), 2.0, 0.05);
  EXPECT_EQ(player.targetImage->sprite, player.stillSprite)
      << "headless: the still stands in for the pictures";

  // The trailer starts 0.5 s after the request, so 0.6 s and 1.3 s leave it at 1.4 s. The 0.7 s
  // below bring it to 2.1 s, past its length of 2 s.
  RunFor(1.3);
  EXPECT_TRUE(player.isPlaying()) << "1.4 s of 2 played";
  engine::Time::SetTimeScale(0);  // a paused game does not hold the trailer
  RunFor(0.7);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(ended, 1);
  engine::Time::SetTimeScale(1);

  // The panel is still open after the trailer has ended, and a click then still leads to the store
  // and closes it.
  ASSERT_TRUE(panels.HPAdBtn->Press());
  EXPECT_THAT(opened, ElementsAre("https://store.example/A"));
  EXPECT_FALSE(panels.IsHPAdShown());
}

TEST_F(PromoScreensTest, ACorruptTrailerHidesThePanelAndLeavesTheCacheForTheRun) {
  Publish("/bad.mp4", "not a video at all");
  Publish("/good.mp4", Trailer(10));
  const std::vector<std::string> lines = {VideoLine("Bad", 150, Url("/bad.mp4"), true, "Bad"),
                                          VideoLine("Good", 10, Url("/good.mp4"), false, "Good")};
  DownloadVideos(lines);
  // Both files count as downloaded, because the content is not checked until a trailer is played.
  ASSERT_EQ(ads().HasDownloadedVideoAdIdsList.size(), 2u);
  // Advert numbers follow the lines of the file from 1, so Bad is 1 and Good is 2. The path is
  // taken now, before the failed show removes the file.
  const std::string badFile = ads().VideoCachePath(1);
  MyVideoAD& panels = VideoPanels();

  panels.ShowMyVideoAd();
  RunFor(0.6);
  EXPECT_FALSE(panels.IsHPAdShown());
  EXPECT_FALSE(std::filesystem::exists(badFile));
  EXPECT_THAT(ads().HasDownloadedVideoAdIdsList, ElementsAre(2));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "cannot be played"), 2);  // the player's and the store's

  // Read again in the same run: the bad trailer is not fetched again, the good one still shows.
  DownloadVideos(lines);
  // The count covers both downloads, so 1 means that the second one skipped the bad trailer
  // although its file is gone from the cache.
  EXPECT_EQ(RequestsFor("/bad.mp4"), 1);
  panels.ShowMyVideoAd();
  RunFor(0.6);
  EXPECT_TRUE(panels.IsSPAdShown());
  EXPECT_TRUE(panels.SPAdVideoPlayer->isPlaying());
}

// The client's decoding source finds a damaged stretch part way through the file.
TEST_F(PromoScreensTest, ATrailerThatBreaksOffWhilePlayingHidesThePanelAndLeavesTheCache) {
  // Opens any file and claims two seconds. Present keeps the latest position, and Failed reports
  // an error once that position reaches 0.5 s, so the failure comes during playback and not at
  // opening.
  struct BreaksOff final : VideoSource {
    bool Open(const std::filesystem::path&, std::string&) override { return true; }
    double DurationSeconds() const override { return 2.0; }
    void Present(double seconds, engine::ui::Image&) override { shown = seconds; }
    bool Failed(std::string& error) const override {
      if (shown < 0.5) return false;
      error = "damaged packet";
      return true;
    }
    double shown = 0;
  };
  // The factory is shared by all players and must be in place before the trailer is opened. The
  // empty factory at the end of the test brings the usual source back.
  VideoPlayer::SetSourceFactory([] { return std::make_unique<BreaksOff>(); });
  Publish("/a.mp4", Trailer(50));
  DownloadVideos({VideoLine("A", 20, Url("/a.mp4"), true, "Title A")});
  const std::string file = ads().VideoCachePath(1);
  MyVideoAD& panels = VideoPanels();
  int ended = 0;
  panels.HPAdVideoPlayer->loopPointReached.Add([&ended] { ++ended; });
  panels.ShowMyVideoAd();
  // 0.7 s after the request the trailer is at about 0.2 s and still sound. The 0.6 s below take it
  // to about 0.8 s, beyond the failing position.
  RunFor(0.7);
  ASSERT_TRUE(panels.IsHPAdShown());
  EXPECT_TRUE(panels.HPAdVideoPlayer->isPlaying());

  RunFor(0.6);
  EXPECT_FALSE(panels.IsHPAdShown());
  EXPECT_FALSE(panels.HPAdVideoPlayer->isPlaying());
  EXPECT_EQ(panels.HPAdVideoPlayer->lastError(), "damaged packet");
  EXPECT_EQ(ended, 0) << "a broken trailer did not play to its end";
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_THAT(ads().HasDownloadedVideoAdIdsList, IsEmpty());
  VideoPlayer::SetSourceFactory({});
}

// Without a fixture or a file: the supplied source ignores the path, so any address opens, and the
// sprite named "frame" can only have come from its Present.
TEST(VideoPlayer, TheClientCanSupplyTheSource) {
  struct Recorded final : VideoSource {
    bool Open(const std::filesystem::path&, std::string&) override { return true; }
    double DurationSeconds() const override { return 1.0; }
    void Present(double, engine::ui::Image& target) override { target.sprite = "frame"; }
  };
  VideoPlayer::SetSourceFactory([] { return std::make_unique<Recorded>(); });
  engine::World world;
  engine::Object& object = world.CreateObject("Player");
  auto& image = object.AddComponent<engine::ui::Image>();
  auto& player = object.AddComponent<VideoPlayer>();
  player.targetImage = image;
  player.url = "any";
  EXPECT_TRUE(player.Play());
  // One step of 0.1 s stays well inside the claimed length of one second, so the player is still
  // presenting.
  world.Step(0.1f);
  EXPECT_EQ(image.sprite, "frame");
  VideoPlayer::SetSourceFactory({});
}

}  // namespace
}  // namespace game::test
