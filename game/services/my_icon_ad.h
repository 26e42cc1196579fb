#pragma once
// MyIconAD: the cross-promotion icon button of the home and level screens. While shown it pops in a
// new icon from MyAds every 4 seconds (scaled up from nothing over 0.3 s) with the game's name under
// it; a click opens the promoted game's store page and hides the button. One routine at a time,
// however often the screens ask to show it.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class MyIconAD : public engine::Component {
 public:
  static constexpr float kPopSeconds = 0.3f;   // game seconds of the scale-in
  static constexpr float kShowSeconds = 4.0f;  // game seconds each icon stays

  engine::Ref<engine::ui::Button> myIconAdBtn;
  engine::Ref<engine::ui::Text> myIconAdName;
  engine::Ref<engine::ui::Image> myIconAdImage;
  bool showIconAd = false;

  // Builds the button under `parent`: "MyIconAD" (this component) with "IconAdBtn" (image and
  // button, hidden) and its "Name" label.
  static MyIconAD& Build(engine::Object& parent);

  void ShowMyIconAd();
  void HideMyIconAd();
  void OnClickIconAd();

  engine::Routine StartShowIconAD();

 protected:
  void OnCreate() override;

 private:
  engine::tween::TweenId pop_;
};

}  // namespace game
