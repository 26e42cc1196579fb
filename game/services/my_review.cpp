#include "game/services/my_review.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace game {
namespace {
constexpr std::string_view kStartRequestReviews = "StartRequestReviews";
}

void MyReview::ShowReviewsUI() {
  // One request at a time: a second would replace the client the first one is waiting on.
  if (IsRequesting()) {
    engine::Log::Info("Review request skipped: one is still running");
    return;
  }
  ++requestsStarted;
  engine::Log::Info("Review requested");
  StartRoutine(kStartRequestReviews, StartRequestReviews());
}

bool MyReview::IsRequesting() const {
  return RunningRoutines(kStartRequestReviews) > 0;
}

void MyReview::OnUpdate() {
  // The service answers on real time, as a store's network answer would, even while the game is paused.
  if (_reviewManager) _reviewManager->Tick(engine::Time::unscaledDeltaTime());
}

engine::Routine MyReview::WaitForAnswer(const sdk::review::ReviewOperation& operation) {
  const double deadline = engine::Time::realtimeSinceStartup() + kAnswerTimeoutSeconds;
  const sdk::review::ReviewOperation* waited = &operation;
  co_await engine::WaitUntil(
      [waited, deadline] { return waited->isDone || engine::Time::realtimeSinceStartup() >= deadline; });
}

engine::Routine MyReview::StartRequestReviews() {
  // 1. A new client asks for a review ticket.
  _reviewManager = sdk::review::CreateClient();
  std::shared_ptr<const sdk::review::ReviewOperation> request = _reviewManager->RequestReviewFlow();
  co_await WaitForAnswer(*request);
  if (!request->isDone) {
    engine::Log::Warning("Review request ended: the review service did not answer the ticket request");
    _reviewManager.reset();
    co_return;
  }
  // 2. An error ends the request quietly; otherwise the flow is launched with the ticket.
  if (request->error != sdk::review::ReviewError::None || !request->ticket) {
    _reviewManager.reset();
    co_return;
  }
  _playReviewInfo = request->ticket;
  std::shared_ptr<const sdk::review::ReviewOperation> flow =
      _reviewManager->LaunchReviewFlow(*_playReviewInfo);
  co_await WaitForAnswer(*flow);
  if (!flow->isDone) engine::Log::Warning("Review request ended: the review flow did not finish");
  // 3. The ticket is good for one flow only.
  _playReviewInfo.reset();
  _reviewManager.reset();
}

}  // namespace game
