/*
 * Tests the simulated games service, and its null counterpart, through sign-in, achievements,
 * scores, stored progress and screens. Reports answer through a callback that runs when the
 * main-thread queue is drained, so a test makes its calls, drains, and then compares the recorded
 * answers. Sign-in also needs Tick to move its delay forward, and reports are refused until it has
 * succeeded; most tests therefore begin with the fixture's SignIn. State is read back through the
 * lists that the screens show.
 */
#include "sdk/games/null_games_service.h"
#include "sdk/games/simulated_games_service.h"

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace sdk::games {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kFirstBlood = "CgkI0d2h4Y8FEAIQAQ";  // standard
constexpr const char* kHeadshots = "CgkI0d2h4Y8FEAIQAw";   // incremental, 10 steps
constexpr const char* kBoard = "CgkI0d2h4Y8FEAIQCA";

using testsupport::TempFolder;

// Without a file, progress lives and dies with the service: tests build several from this
// definition and expect each to start empty.
GamesSimDef Def(const std::filesystem::path& file = {}) {
  return GamesSimDef{.file = file,
                     .achievements = {{.id = kFirstBlood, .name = "First blood"},
                                      {.id = kHeadshots, .name = "Ten headshots", .totalSteps = 10}},
                     .leaderboards = {{.id = kBoard, .name = "Kills"}}};
}

// Records every answer as "true"/"false" in arrival order.
struct Answers {
  std::vector<std::string> got;
  // The callback keeps a pointer to this object, so the object must stay in place until the queue
  // has been drained. The label is copied and tells apart answers from several calls.
  GamesCallback Callback(std::string label = {}) {
    return [this, label](bool success) { got.push_back(label + (success ? "true" : "false")); };
  }
};

class GamesServiceTest : public ::testing::Test {
 protected:
  // Removes tasks left by an earlier test from the shared queue. The answers and the exact task
  // count checked below would otherwise include them.
  void SetUp() override { engine::MainThreadQueue::Drain(); }

  // A tick of 1.0 is longer than the sign-in delay, which 0.5 seconds already completes. The drain
  // also removes the sign-in's own answer, leaving the queue empty for the test. A failed ASSERT
  // here ends this helper but not the calling test.
  void SignIn(SimulatedGamesService& service) {
    service.Authenticate({});
    service.Tick(1.0);
    engine::MainThreadQueue::Drain();
    ASSERT_TRUE(service.IsAuthenticated());
  }

  // The stored state of an achievement, read through the screen data.
  static AchievementState Achievement(const SimulatedGamesService& service, std::string_view id) {
    // An unknown id, or a service without a signed-in user, whose list is empty, gives a default
    // state. That looks like an untouched achievement, so tests must sign in before they read one.
    for (auto& state : service.Achievements()) {
      if (state.def.id == id) return state;
    }
    return {};
  }

  TempFolder temp;
  Answers answers;
};

TEST_F(GamesServiceTest, SignInAnswersAfterItsDelayOnTheMainThread) {
  struct Case {
    const char* what;
    bool succeeds;
    std::vector<double> ticks;
    std::vector<std::string> expected;
  };
  // Ticks add up: 0.2 + 0.2 = 0.4 is too early, 0.2 + 0.3 = 0.5 is enough. The negative and NaN
  // ticks must not finish the sign-in, and the 0.1 after them is too short to do so.
  const Case cases[] = {
      {.what = "before the delay", .succeeds = true, .ticks = {0.2, 0.2}, .expected = {}},
      {.what = "at the delay", .succeeds = true, .ticks = {0.2, 0.3}, .expected = {"a:true", "b:true"}},
      {.what = "set to fail", .succeeds = false, .ticks = {1.0}, .expected = {"a:false", "b:false"}},
      {.what = "bad frame times", .succeeds = true, .ticks = {-5, std::nan(""), 0.1}, .expected = {}},
  };
  for (const auto& c : cases) {
    auto def = Def();
    def.signInSucceeds = c.succeeds;
    SimulatedGamesService service(def);
    Answers heard;
    service.Authenticate(heard.Callback("a:"));
    service.Authenticate(heard.Callback("b:"));  // shares the sign-in in progress
    for (double tick : c.ticks) service.Tick(tick);
    EXPECT_THAT(heard.got, IsEmpty()) << c.what << ": answered outside Drain";
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(heard.got, c.expected) << c.what;
    // Signed in means that the delay has passed and the attempt was set to succeed; a failed
    // attempt is answered too, but leaves no user.
    bool signedIn = !c.expected.empty() && c.succeeds;
    EXPECT_EQ(service.IsAuthenticated(), signedIn) << c.what;
    EXPECT_EQ(service.User().name, signedIn ? "Player" : "") << c.what;
  }
}

TEST_F(GamesServiceTest, ASignedInUserIsAnsweredAtOnceAndAFailedOneMayRetry) {
  auto def = Def();
  def.signInSucceeds = false;
  SimulatedGamesService failing(def);
  failing.Authenticate(answers.Callback());
  failing.Tick(1.0);
  // The failure has ended the first attempt, so this call starts another with its own delay
  // instead of joining it.
  failing.Authenticate(answers.Callback());  // a new attempt after the failure
  failing.Tick(1.0);
  engine::MainThreadQueue::Drain();
  EXPECT_THAT(answers.got, ElementsAre("false", "false"));

  SimulatedGamesService service(Def());
  SignIn(service);
  // Forgets the two failures, so the check below sees just the answer of the next call.
  answers.got.clear();
  service.Authenticate(answers.Callback());
  // No Tick comes before this drain: with a user signed in there is no delay to wait for, but the
  // answer still takes the queue.
  engine::MainThreadQueue::Drain();
  EXPECT_THAT(answers.got, ElementsAre("true"));
}

TEST_F(GamesServiceTest, ReportsBeforeSignInFailAndChangeNothing) {
  SimulatedGamesService service(Def());
  service.Unlock(kFirstBlood, answers.Callback());
  service.ReportProgress(kFirstBlood, 100, answers.Callback());
  service.Increment(kHeadshots, 1, answers.Callback());
  service.ReportScore(10, kBoard, answers.Callback());
  EXPECT_FALSE(service.ShowAchievementsUI());
  EXPECT_FALSE(service.ShowLeaderboardUI());
  EXPECT_THAT(service.Achievements(), IsEmpty());
  engine::MainThreadQueue::Drain();
  EXPECT_THAT(answers.got, ElementsAre("false", "false", "false", "false"));

  // The lists are empty before sign-in, so whether the refused reports changed anything can be
  // read only now. It also shows that they were not saved up and applied on sign-in.
  SignIn(service);
  EXPECT_FALSE(Achievement(service, kFirstBlood).unlocked);
  EXPECT_EQ(Achievement(service, kHeadshots).currentSteps, 0);
  EXPECT_EQ(service.Leaderboards()[0].best, std::nullopt);
}

TEST_F(GamesServiceTest, AchievementProgressFollowsItsRules) {
  enum class Call { Progress, Unlock, Increment };
  // One call and the state expected after it. The amount is a percentage for Progress and a number
  // of steps for Increment; Unlock ignores it.
  struct Step {
    Call call;
    const char* id;
    double amount;
    bool success;
    int steps;
    bool unlocked;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // Steps within a case build on each other. Percentages are rounded down to whole steps: 55
  // percent of 10 is 5.5 and gives 5. A later 20 percent would be 2, so 5 stays, yet the report
  // succeeds; 250 percent stops at 10. Adding 5 to 9 also stops at 10. With 4 steps done, adding
  // the largest int directly would overflow, so the limit must be applied without forming that
  // sum. A standard achievement has no steps to increment and stays at 0.
  const Case cases[] = {
      {.what = "standard: 100 percent unlocks",
       .steps = {{Call::Progress, kFirstBlood, 50, true, 0, false},
                 {Call::Progress, kFirstBlood, 100, true, 0, true}}},
      {.what = "standard: unlock, then any report succeeds unchanged",
       .steps = {{Call::Unlock, kFirstBlood, 0, true, 0, true},
                 {Call::Progress, kFirstBlood, 0, true, 0, true}}},
      {.what = "incremental: steps add up and unlock at the total",
       .steps = {{Call::Increment, kHeadshots, 3, true, 3, false},
                 {Call::Increment, kHeadshots, 6, true, 9, false},
                 {Call::Increment, kHeadshots, 5, true, 10, true}}},
      {.what = "incremental: a percentage sets at least its share and never goes back",
       .steps = {{Call::Progress, kHeadshots, 55, true, 5, false},
                 {Call::Progress, kHeadshots, 20, true, 5, false},
                 {Call::Progress, kHeadshots, 250, true, 10, true}}},
      {.what = "incremental: unlock fills it",
       .steps = {{Call::Increment, kHeadshots, 2, true, 2, false},
                 {Call::Unlock, kHeadshots, 0, true, 10, true}}},
      {.what = "incremental: a huge increment cannot overflow",
       .steps = {{Call::Increment, kHeadshots, 4, true, 4, false},
                 {Call::Increment, kHeadshots, std::numeric_limits<int>::max(), true, 10, true}}},
      {.what = "refused reports",
       .steps = {{Call::Increment, kFirstBlood, 1, false, 0, false},
                 {Call::Increment, kHeadshots, 0, false, 0, false},
                 {Call::Increment, kHeadshots, -3, false, 0, false},
                 {Call::Progress, kHeadshots, -1, false, 0, false},
                 {Call::Progress, kHeadshots, std::nan(""), false, 0, false},
                 {Call::Unlock, "null", 0, false, 0, false}}},
  };
  for (const auto& c : cases) {
    // A new service for each case, so no steps carry over from the case before.
    SimulatedGamesService service(Def());
    SignIn(service);
    for (const auto& step : c.steps) {
      // Starts without a value, so a call that never answers differs from one that answers false,
      // and fails the comparison even where a refusal is expected.
      std::optional<bool> success;
      auto record = [&](bool s) { success = s; };
      switch (step.call) {
        case Call::Progress:
          service.ReportProgress(step.id, step.amount, record);
          break;
        case Call::Unlock:
          service.Unlock(step.id, record);
          break;
        case Call::Increment:
          // The amounts used for increments are whole numbers, and a double holds even the largest
          // int exactly, so the cast loses nothing.
          service.Increment(step.id, static_cast<int>(step.amount), record);
          break;
      }
      engine::MainThreadQueue::Drain();
      EXPECT_EQ(success, step.success) << c.what << ", " << step.id << " " << step.amount;
      // The unknown id has no state of its own, so the first achievement is checked instead, to
      // show that the refused call did not touch it. Comparing with a std::string compares the
      // text; two plain literals would compare addresses.
      auto state = Achievement(service, step.id == std::string("null") ? kFirstBlood : step.id);
      EXPECT_EQ(state.currentSteps, step.steps) << c.what << ", " << step.amount;
      EXPECT_EQ(state.unlocked, step.unlocked) << c.what << ", " << step.amount;
    }
  }
}

TEST_F(GamesServiceTest, TheBestScoreIsKept) {
  SimulatedGamesService service(Def());
  SignIn(service);
  engine::LogCapture log;
  service.ReportScore(40, kBoard, answers.Callback());
  // A score below the best is a successful report that changes nothing: 25 and -5 answer true and
  // the best stays 40. Only the unknown board is refused.
  service.ReportScore(25, kBoard, answers.Callback());
  service.ReportScore(-5, kBoard, answers.Callback());
  service.ReportScore(99, "unknown", answers.Callback());
  service.ReportScore(99, "unknown", answers.Callback());
  engine::MainThreadQueue::Drain();
  EXPECT_THAT(answers.got, ElementsAre("true", "true", "true", "false", "false"));
  EXPECT_EQ(service.Leaderboards()[0].best, 40);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"unknown\""), 1) << "a refusal is logged once";
}

TEST_F(GamesServiceTest, ProgressSurvivesARestartAndBelongsToItsUser) {
  auto file = temp.Path() / "games.db";
  {
    SimulatedGamesService service(Def(file));
    SignIn(service);
    service.Unlock(kFirstBlood, {});
    service.Increment(kHeadshots, 4, {});
    // Too large for 32 bits, so it also shows that scores are stored in full width.
    service.ReportScore(1234567890123, kBoard, {});
  }
  // The first service is gone by now; this clears the tasks it left in the queue before the next
  // one signs in.
  engine::MainThreadQueue::Drain();

  SimulatedGamesService again(Def(file));
  SignIn(again);
  EXPECT_TRUE(Achievement(again, kFirstBlood).unlocked);
  EXPECT_EQ(Achievement(again, kHeadshots).currentSteps, 4);
  // Derived from the steps read back: 4 of 10 is 40 percent.
  EXPECT_DOUBLE_EQ(Achievement(again, kHeadshots).percent, 40.0);
  EXPECT_EQ(again.Leaderboards()[0].best, 1234567890123);

  auto otherDef = Def(file);
  // The same file with another user id: progress is stored per user, so this one starts with
  // nothing unlocked and no best score.
  otherDef.user = {.id = "someone-else", .name = "Other"};
  SimulatedGamesService other(otherDef);
  SignIn(other);
  EXPECT_FALSE(Achievement(other, kFirstBlood).unlocked);
  EXPECT_EQ(other.Leaderboards()[0].best, std::nullopt);
}

TEST_F(GamesServiceTest, SystemScreensOpenForASignedInUser) {
  SimulatedGamesService service(Def());
  SignIn(service);
  ASSERT_TRUE(service.ShowAchievementsUI());
  EXPECT_EQ(service.Screen().screen, GamesScreen::Achievements);
  ASSERT_TRUE(service.ShowLeaderboardUI(kBoard));
  EXPECT_EQ(service.Screen().screen, GamesScreen::Leaderboards);
  EXPECT_EQ(service.Screen().leaderboardId, kBoard);
  EXPECT_FALSE(service.ShowLeaderboardUI("unknown"));
  EXPECT_EQ(service.Screen().leaderboardId, kBoard) << "a refused screen leaves the open one";
  service.CloseScreen();
  EXPECT_EQ(service.Screen().screen, GamesScreen::None);
  // Opened without an id after a board was shown earlier; the old id must not remain.
  ASSERT_TRUE(service.ShowLeaderboardUI());
  EXPECT_EQ(service.Screen().leaderboardId, "");
  auto achievements = service.Achievements();
  ASSERT_EQ(achievements.size(), 2u);
  EXPECT_EQ(achievements[0].def.name, "First blood");
  EXPECT_EQ(achievements[1].def.totalSteps, 10);
}

TEST_F(GamesServiceTest, UnusableConfigurationIsLeftOut) {
  // Must exist before the service is built, because the entries are checked and logged on the way
  // from definition to lists.
  engine::LogCapture log;
  auto def = Def();
  // Three unusable entries: an id already taken, an id with a slash and an empty id. Each is
  // reported and skipped, while the valid entries around them keep working.
  def.achievements.push_back({.id = kFirstBlood, .name = "again"});
  def.achievements.push_back({.id = "a/b", .name = "slash"});
  def.leaderboards.push_back({.id = "", .name = "empty"});
  SimulatedGamesService service(def);
  SignIn(service);
  EXPECT_EQ(service.Achievements().size(), 2u);
  EXPECT_EQ(service.Leaderboards().size(), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "it is left out"), 3);
}

TEST_F(GamesServiceTest, ADestroyedServiceDropsItsAnswers) {
  {
    SimulatedGamesService service(Def());
    SignIn(service);
    service.Unlock(kFirstBlood, answers.Callback());
  }
  // The answer's task is still in the queue and is counted as run, but it finds its service gone
  // and does not call back. SignIn emptied the queue before, so the one task is the unlock's.
  EXPECT_EQ(engine::MainThreadQueue::Drain(), 1);
  EXPECT_THAT(answers.got, IsEmpty());
}

TEST_F(GamesServiceTest, TheNullServiceRefusesEverythingThroughTheQueue) {
  NullGamesService service;
  service.Authenticate(answers.Callback());
  service.Unlock(kFirstBlood, answers.Callback());
  service.ReportProgress(kFirstBlood, 100, answers.Callback());
  service.Increment(kHeadshots, 1, answers.Callback());
  service.ReportScore(1, kBoard, answers.Callback());
  // Even an immediate refusal waits for the queue, so a caller never gets its answer inside its
  // own call, whichever service is in use.
  EXPECT_THAT(answers.got, IsEmpty());
  engine::MainThreadQueue::Drain();
  EXPECT_THAT(answers.got, ElementsAre("false", "false", "false", "false", "false"));
  EXPECT_FALSE(service.IsAuthenticated());
  EXPECT_FALSE(service.ShowAchievementsUI());
  EXPECT_EQ(service.Screen().screen, GamesScreen::None);
}

}  // namespace
}  // namespace sdk::games
