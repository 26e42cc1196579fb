#pragma once
// MyReview: the hub's in-app review request. The level controller asks for one on every third
// lifetime level pass; a request takes a ticket from the store's review service, then launches the
// review flow with it. Whether a review form actually shows is the store's decision.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "sdk/review/review_service.h"

namespace game {

class MyReview : public engine::Component {
 public:
  // Real seconds each step waits for the service before the request gives up: a store that never
  // answers must not keep a request open for the rest of the run.
  static constexpr double kAnswerTimeoutSeconds = 10.0;

  int requestsStarted = 0;  // review requests made this run

  // Starts StartRequestReviews (a request already running goes on with its own client).
  void ShowReviewsUI();
  // Whether a request is still waiting for the service.
  bool IsRequesting() const;

  std::shared_ptr<sdk::review::ReviewService> _reviewManager;  // the client of the latest request
  std::optional<sdk::review::ReviewTicket> _playReviewInfo;    // its ticket between the two steps

 protected:
  void OnUpdate() override;

 private:
  engine::Routine StartRequestReviews();
  // Waits until `operation` is done or kAnswerTimeoutSeconds of real time have passed.
  static engine::Routine WaitForAnswer(const sdk::review::ReviewOperation& operation);

  // The clients of the running requests, each also held by its request's routine; a client only
  // held here belongs to a request that is over.
  std::vector<std::shared_ptr<sdk::review::ReviewService>> clients_;
};

}  // namespace game
