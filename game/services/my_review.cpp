#include "game/services/my_review.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace game {
namespace {
constexpr std::string_view kStartRequestReviews = "StartRequestReviews";
}

void MyReview::ShowReviewsUI() {
  ++requestsStarted;
  engine::Log::Info("Review requested");
  StartRoutine(kStartRequestReviews, StartRequestReviews());
}

bool MyReview::IsRequesting() const {
  return RunningRoutines(kStartRequestReviews) > 0;
}

void MyReview::OnUpdate() {
  if (!IsRequesting()) {
    // Every request is over (ended, or stopped with the hub's object): nothing is left to answer.
    clients_.clear();
    _reviewManager.reset();
    _playReviewInfo.reset();
    return;
  }
  std::erase_if(clients_,
                [this](const auto& client) { return client.use_count() == 1 && client != _reviewManager; });
  // The service answers on real time, as a store's network answer would, even while the game is paused.
  for (const auto& client : clients_) client->Tick(engine::Time::unscaledDeltaTime());
}

engine::Routine MyReview::WaitForAnswer(const sdk::review::ReviewOperation& operation) {
  const double deadline = engine::Time::realtimeSinceStartup() + kAnswerTimeoutSeconds;
  const sdk::review::ReviewOperation* waited = &operation;
  co_await engine::WaitUntil(
      [waited, deadline] { return waited->isDone || engine::Time::realtimeSinceStartup() >= deadline; });
}

engine::Routine MyReview::StartRequestReviews() {
  // 1. A new client asks for a review ticket. This routine holds its own client, so a later request
  // (which takes over the fields) does not cut this one off.
  const std::shared_ptr<sdk::review::ReviewService> client = sdk::review::CreateClient();
  clients_.push_back(client);
  _reviewManager = client;
  std::shared_ptr<const sdk::review::ReviewOperation> request = client->RequestReviewFlow();
  co_await WaitForAnswer(*request);
  if (!request->isDone) {
    engine::Log::Warning("Review request ended: the review service did not answer the ticket request");
    co_return;
  }
  // 2. An error ends the request quietly; otherwise the flow is launched with the ticket.
  if (request->error != sdk::review::ReviewError::None || !request->ticket) co_return;
  const sdk::review::ReviewTicket ticket = *request->ticket;
  if (_reviewManager == client) _playReviewInfo = ticket;
  std::shared_ptr<const sdk::review::ReviewOperation> flow = client->LaunchReviewFlow(ticket);
  co_await WaitForAnswer(*flow);
  if (!flow->isDone) engine::Log::Warning("Review request ended: the review flow did not finish");
  // 3. The ticket is good for one flow only.
  if (_reviewManager == client) _playReviewInfo.reset();
}

}  // namespace game
