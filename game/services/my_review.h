#pragma once
// MyReview: the hub's in-app review request. The level controller asks for one on every third
// lifetime level pass; a request takes a ticket from the store's review service, then launches the
// review flow with it. Whether a review form actually shows is the store's decision.
#include <memory>
#include <optional>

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

  // Starts StartRequestReviews; ignored while a request is still running.
  void ShowReviewsUI();
  bool IsRequesting() const;

  std::unique_ptr<sdk::review::ReviewService> _reviewManager;  // the client of the current request
  std::optional<sdk::review::ReviewTicket> _playReviewInfo;    // the ticket between the two steps

 protected:
  void OnUpdate() override;

 private:
  engine::Routine StartRequestReviews();
  // Waits until `operation` is done or kAnswerTimeoutSeconds of real time have passed.
  static engine::Routine WaitForAnswer(const sdk::review::ReviewOperation& operation);
};

}  // namespace game
