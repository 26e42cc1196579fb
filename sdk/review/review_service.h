#pragma once
// The store's in-app review service as the game sees it: a request for a review ticket, then the
// review flow launched with that ticket. Whether a review form shows is the service's decision.
// Each request makes its own client through the installed factory (the simulated service unless one
// is installed).
//
// Threading: main thread only. Operations finish later, during a Tick() of the client that started
// them, never inside the call that started them.
// Lifetime: an operation stays readable after its client is gone; it then never finishes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sdk::review {

enum class ReviewError {
  None,
  ServiceUnavailable,  // no store on the device, or the store refuses review requests
  NetworkError,
  InvalidTicket,  // a ticket this client did not issue, or one already used
};

std::string_view ReviewErrorName(ReviewError error);

// The ticket the flow is launched with; it is good for one launch.
struct ReviewTicket {
  std::string id;
};

// One asynchronous step: done once the service answered, with an error or (for a ticket request)
// the ticket.
struct ReviewOperation {
  bool isDone = false;
  ReviewError error = ReviewError::None;
  std::optional<ReviewTicket> ticket;
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  // Asks for a review ticket.
  virtual std::shared_ptr<const ReviewOperation> RequestReviewFlow() = 0;
  // Launches the review flow; done when the flow has ended, whether or not a form was shown.
  virtual std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewTicket& ticket) = 0;
  // Called once per frame with the real frame time; a service that answers from its own clock
  // (the simulated one) advances it here.
  virtual void Tick(double realSeconds) = 0;
};

using ClientFactory = std::function<std::unique_ptr<ReviewService>()>;

// A new client from the installed factory.
std::unique_ptr<ReviewService> CreateClient();
// Installs `factory`; an empty one installs the simulated service with its default behaviour again.
void InstallClientFactory(ClientFactory factory);

}  // namespace sdk::review
