#pragma once
// The simulated review service of the desktop build and the tests: it issues tickets and runs review
// flows after configurable real-time latencies, and can be told to fail either step or never to
// answer it, as a store that is missing, offline or hung would. It counts what it was asked.
#include <memory>
#include <vector>

#include "sdk/review/review_service.h"

namespace sdk::review {

enum class SimAnswer {
  Succeed,
  Fail,   // answers with the step's error
  Never,  // never answers
};

struct ReviewSimDef {
  double requestLatencySeconds = 0.3;  // real seconds from the ticket request to its answer
  SimAnswer requestAnswer = SimAnswer::Succeed;
  ReviewError requestError = ReviewError::NetworkError;
  double flowLatencySeconds = 1.0;  // real seconds the launched flow runs
  SimAnswer flowAnswer = SimAnswer::Succeed;
  ReviewError flowError = ReviewError::NetworkError;
  bool showsForm = true;  // false: the flow ends without a form, as when the store's quota is used up
};

class SimulatedReviewService final : public ReviewService {
 public:
  explicit SimulatedReviewService(ReviewSimDef def = {});

  std::shared_ptr<const ReviewOperation> RequestReviewFlow() override;
  std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewTicket& ticket) override;
  // Negative or not finite is ignored.
  void Tick(double realSeconds) override;

  int ticketRequests() const { return ticketRequests_; }
  int flowLaunches() const { return flowLaunches_; }
  int formsShown() const { return formsShown_; }

 private:
  struct Pending {
    std::shared_ptr<ReviewOperation> operation;
    double due;
    ReviewError error;                   // None: succeeds
    std::optional<ReviewTicket> ticket;  // a ticket request's answer
    bool flow;                           // a launched flow (it may show the form when it ends)
  };
  std::shared_ptr<const ReviewOperation> Schedule(Pending pending, SimAnswer answer);

  ReviewSimDef def_;
  double now_ = 0;
  int ticketRequests_ = 0;
  int flowLaunches_ = 0;
  int formsShown_ = 0;
  std::vector<std::string> unusedTickets_;
  std::vector<Pending> pending_;
};

}  // namespace sdk::review
