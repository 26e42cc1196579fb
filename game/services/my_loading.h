#pragma once
// MyLoading: the loading screen shown at start. Each time it is enabled it fills its bar over
// `loadingTime` (2 s, 4 s in a China-channel build), starts the advert services, and when the bar is
// full closes itself and brings the banner. Its age-rating notice, while open, holds the screen up
// past a full bar until the notice is closed. It owns no object: the bar, the notice and the buttons
// belong to the screen.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"

namespace game {

class MyLoading : public engine::Component {
 public:
  static constexpr float kStepSeconds = 0.02f;        // game seconds between two bar updates
  static constexpr float kLoadingSeconds = 2.f;       // the bar's time
  static constexpr float kChinaLoadingSeconds = 4.f;  // ... in a China-channel build

  engine::Ref<engine::ui::Button> ageTipsBtn;         // opens the age-rating notice
  engine::Ref<engine::Object> ageTipsUI;              // the age-rating notice
  engine::Ref<engine::ui::Button> closeAgeTipsUIBtn;  // closes it
  bool shouldEnterGame = false;                       // false while the notice holds the screen up
  engine::Ref<engine::ui::Slider> loadingSlider;      // the bar, 0 to 1
  float loadingTime = kLoadingSeconds;

  // Raised once per run of the screen, after it closed itself (the scene flow moves on from here).
  engine::Event<> OnLoadingFinished;

  bool barFull() const;
  engine::Routine WaitLoadingStart();

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void OnClickAgeTipsBtn();
  void OnClickCloseAgeTipsUIBtn();
  // Closes the screen once the bar is full and nothing holds it up.
  void TryFinish();

  float timer_ = 0.f;
  bool finished_ = false;
};

}  // namespace game
