/*
 * Holds one process-wide factory, which every client creation calls, and turns review error codes
 * into text.
 */
#include "sdk/review/review_service.h"

#include "sdk/review/simulated_review_service.h"

namespace sdk::review {
namespace {

ClientFactory DefaultFactory() {
  return [] { return std::make_unique<SimulatedReviewService>(); };
}

ClientFactory& Installed() {
  static ClientFactory factory = DefaultFactory();
  return factory;
}

}  // namespace

std::string_view ReviewErrorName(ReviewError error) {
  switch (error) {
    case ReviewError::None:
      return "none";
    case ReviewError::ServiceUnavailable:
      return "service unavailable";
    case ReviewError::NetworkError:
      return "network error";
    case ReviewError::InvalidTicket:
      return "invalid ticket";
  }
  return "unknown";
}

std::unique_ptr<ReviewService> CreateClient() {
  return Installed()();
}

void InstallClientFactory(ClientFactory factory) {
  // Calling an empty std::function throws std::bad_function_call, so the default takes its place
  // here and CreateClient can call the stored factory without a check.
  Installed() = factory ? std::move(factory) : DefaultFactory();
}

}  // namespace sdk::review
