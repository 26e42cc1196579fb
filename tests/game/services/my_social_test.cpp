/*
 * Runs the social account on a simulated games service inside a small engine world, and checks
 * when it signs in, which reports get through and which screens open. Each test builds an account
 * for one channel, then steps frames, because the sign-in answers only as the world advances. The
 * hub object, the account instance and XM_Data are reached globally, so every test starts by
 * resetting what an earlier one may have left behind.
 */
#include "game/services/my_social.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "game/services/my_achievements.h"
#include "game/services/my_game_config.h"
#include "game/services/orva.h"
#include "game/state/xm_data.h"
#include "sdk/games/simulated_games_service.h"

namespace game {
namespace {

constexpr float kFrame = 1.f / 60.f;

class SocialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThreadQueue::Drain();
    engine::Application::SetIdentifier(std::string(MyGameConfig::kOwnIdentifier));
    XM_Data = {};
  }
  MySocial& Account(Channel channel) {
    // The channel is set before the account is built and before any frame runs, so the start of
    // the account already sees the channel under test.
    world->CreateObject("Orva").AddComponent<Orva>().curChannel = channel;
    sdk::games::GamesSimDef def;
    def.achievements = MyAchievements::List();
    def.leaderboards = {{.id = "kills", .name = "Kills"}};
    return MySocial::Build(*world, std::make_unique<sdk::games::SimulatedGamesService>(std::move(def)));
  }
  void Seconds(float s) {
    // The cast drops the fraction, so the time stepped can fall a frame short of the time asked
    // for; leave some slack when choosing a duration.
    for (int i = 0; i < int(s / kFrame); ++i) world->Step(kFrame);
  }
  // Optional so that a test can replace the world halfway through.
  std::optional<engine::World> world{std::in_place};
};

TEST_F(SocialTest, OnlyGooglePlayBuildsSignInWhenTheAccountStarts) {
  struct Case {
    Channel channel;
    bool signsIn;
  };
  for (const Case c :
       {Case{Channel::GooglePlay, true}, Case{Channel::WDiOS, false}, Case{Channel::CNiOS, false}}) {
    SCOPED_TRACE(std::string(ChannelName(c.channel)));
    // emplace destroys the old world, with its hub and account, before making the next. Without it
    // the first case's account would stay and the new one would remove itself.
    world.emplace();
    XM_Data = {};
    engine::LogCapture log;
    MySocial& social = Account(c.channel);
    Seconds(1.f);
    EXPECT_EQ(social.hasSignedIn, c.signsIn);
    EXPECT_EQ(XM_Data.hasLoginGoogleplayGames, c.signsIn)
        << "the level's achievement reports follow the sign-in";
    EXPECT_EQ(log.Contains("Has Login"), c.signsIn);
  }
}

TEST_F(SocialTest, ReportsNeedASignInAndARealIdentifier) {
  MySocial& social = Account(Channel::GooglePlay);
  social.ReportProgress(MyAchievements::FirstBlood, 100);  // before the sign-in answers: dropped
  Seconds(1.f);
  ASSERT_TRUE(social.hasSignedIn);
  auto unlocked = [] {
    int n = 0;
    for (const auto& a : MySocial::Platform()->Achievements()) n += a.unlocked ? 1 : 0;
    return n;
  };
  // Still zero after the sign-in: the early report was dropped, not kept and sent later.
  EXPECT_EQ(unlocked(), 0);
  // This is the four-letter text "null", not a null pointer; signed in or not, it must unlock
  // nothing.
  social.ReportProgress("null", 100);
  EXPECT_EQ(unlocked(), 0);
  social.ReportProgress(MyAchievements::ItsSoEasy, 100);
  social.ReportScore(42, "kills");
  EXPECT_EQ(unlocked(), 1);
  EXPECT_EQ(MySocial::Platform()->Leaderboards().front().best, 42);
}

TEST_F(SocialTest, TheScreensOpenWhenSignedInAndOtherwiseStartASignIn) {
  MySocial& social = Account(Channel::WDiOS);  // no sign-in at start
  Seconds(1.f);
  ASSERT_FALSE(social.hasSignedIn);
  social.ShowAchievementsUI();
  EXPECT_EQ(MySocial::Platform()->Screen().screen, sdk::games::GamesScreen::None);
  EXPECT_FALSE(social.hasSignedIn) << "sign-in is for Google Play builds only";

  // The running account follows a changed channel. The first call after the switch only has to
  // start the sign-in, which needs frames to answer; the screen is checked on the call after that.
  Orva::Instance->curChannel = Channel::GooglePlay;
  social.ShowAchievementsUI();
  Seconds(1.f);
  EXPECT_TRUE(social.hasSignedIn);
  social.ShowAchievementsUI();
  EXPECT_EQ(MySocial::Platform()->Screen().screen, sdk::games::GamesScreen::Achievements);
  social.ShowLeaderboardUI();
  EXPECT_EQ(MySocial::Platform()->Screen().screen, sdk::games::GamesScreen::Leaderboards);
}

TEST_F(SocialTest, ALaterAccountRemovesItselfAndTheFirstStays) {
  MySocial& first = Account(Channel::GooglePlay);
  // The second account brings no service, so a non-null Platform() afterwards also shows that it
  // did not replace the first one's.
  MySocial::Build(*world, nullptr);
  world->Step(kFrame);
  EXPECT_EQ(MySocial::Instance.get(), &first);
  EXPECT_NE(MySocial::Platform(), nullptr);
}

}  // namespace
}  // namespace game
