// The hub's review request on a simulated store: the two steps, an error, and a store that never
// answers one of them.
#include "game/services/my_review.h"

#include "sdk/review/simulated_review_service.h"
#include "services_fixture.h"

namespace game::test {
namespace {

using sdk::review::SimAnswer;

// The request obtains its client from the installed factory, which here hands out a
// CountingClient. That client forwards each call to a simulated store and adds to the fixture's
// counters, which the tests compare with what the scripted answers should lead to.
class MyReviewTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    StartHub();
  }
  void TearDown() override {
    // The installed factory holds this fixture's address and outlives the test body, so an empty
    // one replaces it before the fixture goes away.
    sdk::review::InstallClientFactory({});
    ServicesTest::TearDown();
  }
  // Every client the request makes answers as `def` says; `served` counts the clients and what
  // they were asked (kept here, as a client goes with its request).
  void UseStore(sdk::review::ReviewSimDef def) {
    // The script is captured by value because the factory is called later, after UseStore and its
    // parameter are gone.
    sdk::review::InstallClientFactory([this, def] {
      ++clients;
      return std::make_unique<CountingClient>(def, *this);
    });
  }
  MyReview& review() { return *orva().myReview(); }

  class CountingClient final : public sdk::review::ReviewService {
   public:
    CountingClient(sdk::review::ReviewSimDef def, MyReviewTest& test) : store_(def), test_(test) {}
    std::shared_ptr<const sdk::review::ReviewOperation> RequestReviewFlow() override {
      ++test_.ticketRequests;
      return store_.RequestReviewFlow();
    }
    std::shared_ptr<const sdk::review::ReviewOperation> LaunchReviewFlow(
        const sdk::review::ReviewTicket& ticket) override {
      ++test_.launches;
      return store_.LaunchReviewFlow(ticket);
    }
    void Tick(double seconds) override {
      // formsShown() is a running total within one store, so only its growth during this tick is
      // added. That lets the fixture's total add up over several clients.
      const int before = store_.formsShown();
      store_.Tick(seconds);
      test_.forms += store_.formsShown() - before;
    }

   private:
    sdk::review::SimulatedReviewService store_;
    MyReviewTest& test_;
  };

  int clients = 0, ticketRequests = 0, launches = 0, forms = 0;
};

TEST_F(MyReviewTest, ARequestTakesATicketLaunchesTheFlowAndEndsEvenWhenTheStoreGoesQuiet) {
  struct Case {
    const char* name;
    SimAnswer request;
    SimAnswer flow;
    int launches;
    int forms;
    int warnings;  // "Review request ended: ..." lines
  };
  const Case cases[] = {
      {"answered", SimAnswer::Succeed, SimAnswer::Succeed, 1, 1, 0},
      {"the ticket request fails", SimAnswer::Fail, SimAnswer::Succeed, 0, 0, 0},
      {"the flow fails", SimAnswer::Succeed, SimAnswer::Fail, 1, 0, 0},
      {"no answer to the ticket request", SimAnswer::Never, SimAnswer::Succeed, 0, 0, 1},
      {"the flow never ends", SimAnswer::Succeed, SimAnswer::Never, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clients = ticketRequests = launches = forms = 0;
    // The log keeps the lines of earlier cases, so each case compares the growth of this count,
    // not the count itself.
    const int warningsBefore = log.Count(engine::LogLevel::Warning, "Review request ended");
    UseStore({.requestLatencySeconds = 0.5,
              .requestAnswer = c.request,
              .flowLatencySeconds = 1.0,
              .flowAnswer = c.flow});
    engine::Time::SetTimeScale(0);  // the pass-level screen may have stopped game time
    review().ShowReviewsUI();
    EXPECT_TRUE(review().IsRequesting());
    // Each of the two steps may wait up to one timeout, so two timeouts and a second outlast a
    // request however its steps end.
    RunFor(MyReview::kAnswerTimeoutSeconds * 2 + 1);
    EXPECT_FALSE(review().IsRequesting()) << "every request ends";
    EXPECT_EQ(clients, 1);
    EXPECT_EQ(ticketRequests, 1);
    EXPECT_EQ(launches, c.launches);
    EXPECT_EQ(forms, c.forms);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Review request ended") - warningsBefore, c.warnings);
    Frame();
    EXPECT_FALSE(review()._playReviewInfo) << "the ticket is dropped";
    EXPECT_FALSE(review()._reviewManager) << "the client goes with its request";
    engine::Time::SetTimeScale(1);
  }
}

TEST_F(MyReviewTest, AHungStepGivesUpAfterTheTimeoutNotBefore) {
  UseStore({.requestAnswer = SimAnswer::Never});
  review().ShowReviewsUI();
  // The two runs bracket the limit: the request must still be open half a second before the
  // timeout and closed half a second after it.
  RunFor(MyReview::kAnswerTimeoutSeconds - 0.5);
  EXPECT_TRUE(review().IsRequesting());
  RunFor(1);
  EXPECT_FALSE(review().IsRequesting());
  EXPECT_TRUE(log.Contains("Review request ended: the review service did not answer the ticket request"));
}

TEST_F(MyReviewTest, ASecondRequestWhileTheFirstRunsLeavesBothToFinish) {
  UseStore({.requestLatencySeconds = 0.5, .flowLatencySeconds = 1.0});
  review().ShowReviewsUI();
  // The first ticket comes at 0.5 s and its flow ends at 1.5 s, so 0.8 s falls inside the flow.
  // The second request then needs until about 2.3 s, and the run goes on to 3.8 s.
  RunFor(0.8);  // the first one is in its flow
  review().ShowReviewsUI();
  RunFor(3);
  EXPECT_EQ(review().requestsStarted, 2);
  EXPECT_EQ(clients, 2);
  EXPECT_EQ(launches, 2);
  EXPECT_EQ(forms, 2);
  EXPECT_FALSE(review().IsRequesting());
}

}  // namespace
}  // namespace game::test
