#pragma once
// MyReview: the hub's in-app review request. The level controller asks for one on every third
// lifetime level pass; whether a review form actually shows is the store's decision. This build has
// no store review service, so a request is logged and counted and ends there.
#include "engine/core/component.h"

namespace game {

class MyReview : public engine::Component {
 public:
  int requestsStarted = 0;  // review requests made this run

  void ShowReviewsUI();
};

}  // namespace game
