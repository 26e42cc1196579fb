/*
 * Checks the simulated review service, whose clock moves only through Tick, so no test really
 * waits. A call returns a shared operation at once, and a later Tick fills it in when the latency
 * has passed. The order is fixed: request, tick until a ticket arrives, launch with that ticket,
 * tick again. The last test covers the factory that CreateClient uses.
 */
#include "sdk/review/simulated_review_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace sdk::review {
namespace {

TEST(SimulatedReviewService, EachStepAnswersAfterItsLatencyWithItsConfiguredOutcome) {
  struct Case {
    const char* name;
    SimAnswer request;
    SimAnswer flow;
    bool ticketIssued;
    bool flowDone;
    ReviewError flowError;
    int formsShown;
  };
  // When the request fails no flow is launched, so the last three values of that row are not
  // checked.
  const Case cases[] = {
      {"both succeed", SimAnswer::Succeed, SimAnswer::Succeed, true, true, ReviewError::None, 1},
      {"the request fails", SimAnswer::Fail, SimAnswer::Succeed, false, false, ReviewError::None, 0},
      {"the flow fails", SimAnswer::Succeed, SimAnswer::Fail, true, true, ReviewError::ServiceUnavailable, 0},
      {"the flow hangs", SimAnswer::Succeed, SimAnswer::Never, true, false, ReviewError::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReviewSimDef def;
    def.requestLatencySeconds = 0.5;
    def.requestAnswer = c.request;
    def.requestError = ReviewError::NetworkError;
    def.flowLatencySeconds = 2.0;
    def.flowAnswer = c.flow;
    def.flowError = ReviewError::ServiceUnavailable;
    SimulatedReviewService service(def);

    auto request = service.RequestReviewFlow();
    EXPECT_FALSE(request->isDone) << "never answered inside the call";
    // 0.4 s falls short of the 0.5 s latency, and the next 0.1 s reaches it exactly. The flow is
    // timed the same way with 1.9 and 0.1 against 2.0, counted from its launch.
    service.Tick(0.4);
    EXPECT_FALSE(request->isDone);
    service.Tick(0.1);
    ASSERT_TRUE(request->isDone);
    EXPECT_EQ(request->ticket.has_value(), c.ticketIssued);
    EXPECT_EQ(request->error, c.ticketIssued ? ReviewError::None : ReviewError::NetworkError);
    if (!request->ticket) continue;

    auto flow = service.LaunchReviewFlow(*request->ticket);
    service.Tick(1.9);
    EXPECT_FALSE(flow->isDone);
    service.Tick(0.1);
    EXPECT_EQ(flow->isDone, c.flowDone);
    EXPECT_EQ(flow->error, c.flowError);
    // Only a flow that succeeds shows a form, whereas flowLaunches below counts failed and hanging
    // ones too.
    EXPECT_EQ(service.formsShown(), c.formsShown);
    EXPECT_EQ(service.ticketRequests(), 1);
    EXPECT_EQ(service.flowLaunches(), 1);
  }
}

TEST(SimulatedReviewService, ATicketIsGoodForOneLaunchOfTheClientThatIssuedIt) {
  // Even with zero latency the answer needs a Tick, here Tick(0).
  SimulatedReviewService service({.requestLatencySeconds = 0, .flowLatencySeconds = 0});
  SimulatedReviewService other;
  auto request = service.RequestReviewFlow();
  service.Tick(0);
  ASSERT_TRUE(request->ticket);
  const ReviewTicket ticket = *request->ticket;

  // The foreign attempt comes first to show that it does not use up the ticket: `first` must still
  // succeed.
  auto foreign = other.LaunchReviewFlow(ticket);
  auto forged = service.LaunchReviewFlow(ReviewTicket{"made-up"});
  auto first = service.LaunchReviewFlow(ticket);
  auto again = service.LaunchReviewFlow(ticket);
  service.Tick(0);
  other.Tick(0);
  EXPECT_EQ(foreign->error, ReviewError::InvalidTicket);
  EXPECT_EQ(forged->error, ReviewError::InvalidTicket);
  EXPECT_EQ(first->error, ReviewError::None);
  EXPECT_EQ(again->error, ReviewError::InvalidTicket);
  EXPECT_TRUE(foreign->isDone && forged->isDone && first->isDone && again->isDone);
  EXPECT_EQ(service.formsShown(), 1);
}

TEST(SimulatedReviewService, BrokenFrameTimesAreIgnoredAndAnOperationOutlivesItsClient) {
  // Declared outside the block so that the operation is still held once the service is destroyed.
  std::shared_ptr<const ReviewOperation> request;
  {
    SimulatedReviewService service({.requestLatencySeconds = 1.0});
    request = service.RequestReviewFlow();
    service.Tick(-5);
    service.Tick(std::numeric_limits<double>::quiet_NaN());
    // If this were counted, it would pass the 1 s latency at once.
    service.Tick(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(request->isDone);
  }
  EXPECT_FALSE(request->isDone) << "a client gone before answering never answers";
}

TEST(ReviewClientFactory, AnInstalledFactoryMakesEveryClientUntilTheDefaultIsPutBack) {
  int made = 0;
  InstallClientFactory([&made] {
    ++made;
    return std::make_unique<SimulatedReviewService>(ReviewSimDef{.requestAnswer = SimAnswer::Fail});
  });
  auto client = CreateClient();
  auto request = client->RequestReviewFlow();
  client->Tick(1);
  EXPECT_EQ(made, 1);
  // Only requestAnswer is set above, so this is the default requestError.
  EXPECT_EQ(request->error, ReviewError::NetworkError);
  // Must happen before the test ends: the installed factory holds a reference to the local `made`,
  // which later tests would otherwise reach through CreateClient.
  InstallClientFactory({});
  auto standard = CreateClient();
  auto answered = standard->RequestReviewFlow();
  standard->Tick(10);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(answered->ticket);
}

}  // namespace
}  // namespace sdk::review
