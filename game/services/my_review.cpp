#include "game/services/my_review.h"

#include "engine/core/log.h"

namespace game {

void MyReview::ShowReviewsUI() {
  ++requestsStarted;
  engine::Log::Info("Review requested");
}

}  // namespace game
