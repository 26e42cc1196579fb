#include "sdk/review/simulated_review_service.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/log.h"

namespace sdk::review {

SimulatedReviewService::SimulatedReviewService(ReviewSimDef def) : def_(def) {}

std::shared_ptr<const ReviewOperation> SimulatedReviewService::Schedule(Pending pending, SimAnswer answer) {
  auto operation = std::make_shared<ReviewOperation>();
  // A hung store keeps the operation open for good: nothing is queued for it.
  if (answer == SimAnswer::Never) return operation;
  pending.operation = operation;
  pending_.push_back(std::move(pending));
  return operation;
}

std::shared_ptr<const ReviewOperation> SimulatedReviewService::RequestReviewFlow() {
  ++ticketRequests_;
  Pending pending{.operation = {},
                  .due = now_ + def_.requestLatencySeconds,
                  .error = ReviewError::None,
                  .ticket = std::nullopt,
                  .flow = false};
  if (def_.requestAnswer == SimAnswer::Fail) {
    pending.error = def_.requestError;
  } else {
    std::string id = "review-ticket-" + std::to_string(ticketRequests_);
    unusedTickets_.push_back(id);
    pending.ticket = ReviewTicket{std::move(id)};
  }
  return Schedule(std::move(pending), def_.requestAnswer);
}

std::shared_ptr<const ReviewOperation> SimulatedReviewService::LaunchReviewFlow(const ReviewTicket& ticket) {
  ++flowLaunches_;
  Pending pending{.operation = {},
                  .due = now_ + def_.flowLatencySeconds,
                  .error = ReviewError::None,
                  .ticket = std::nullopt,
                  .flow = true};
  // A ticket is good for one launch of the client that issued it; anything else fails at once.
  auto unused = std::find(unusedTickets_.begin(), unusedTickets_.end(), ticket.id);
  if (unused == unusedTickets_.end()) {
    pending.due = now_;
    pending.error = ReviewError::InvalidTicket;
    return Schedule(std::move(pending), SimAnswer::Fail);
  }
  unusedTickets_.erase(unused);
  if (def_.flowAnswer == SimAnswer::Fail) pending.error = def_.flowError;
  return Schedule(std::move(pending), def_.flowAnswer);
}

void SimulatedReviewService::Tick(double realSeconds) {
  if (!std::isfinite(realSeconds) || realSeconds < 0) return;
  now_ += realSeconds;
  // Answers due by now, in the order they were asked for; moved out first, as a finished step may
  // already have been followed by the next request when this runs again.
  std::vector<Pending> due;
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [this](const Pending& p) { return p.due > now_; });
  std::move(split, pending_.end(), std::back_inserter(due));
  pending_.erase(split, pending_.end());
  for (Pending& p : due) {
    if (p.flow && p.error == ReviewError::None && def_.showsForm) {
      ++formsShown_;
      engine::Log::Info("review service: the review form was shown and closed");
    }
    p.operation->error = p.error;
    p.operation->ticket = std::move(p.ticket);
    p.operation->isDone = true;
  }
}

}  // namespace sdk::review
