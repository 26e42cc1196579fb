#pragma once
// MyVideoAD: the two cross-promotion trailer panels of the home screen, a landscape one (HP) and a
// portrait one (SP), each with the trailer (a VideoPlayer drawing into the button's image, a still
// where the video cannot be played), the game's name and the title line. Shown half a second after
// asked; a click on the trailer opens the store page. A trailer that cannot be played hides its
// panel and leaves the cache.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/services/video_player.h"

namespace game {

class MyVideoAD : public engine::Component {
 public:
  static constexpr float kShowDelaySeconds = 0.5f;  // game seconds

  engine::Ref<engine::ui::Button> HPAdBtn;
  engine::Ref<engine::ui::Button> CloseHPAdBtn;
  engine::Ref<VideoPlayer> HPAdVideoPlayer;
  engine::Ref<engine::ui::Text> HPAdNameText;
  engine::Ref<engine::ui::Text> HPAdTitleText;
  engine::Ref<engine::ui::Button> SPAdBtn;
  engine::Ref<engine::ui::Button> CloseSPAdBtn;
  engine::Ref<VideoPlayer> SPAdVideoPlayer;
  engine::Ref<engine::ui::Text> SPAdNameText;
  engine::Ref<engine::ui::Text> SPAdTitleText;

  // Builds both panels under `parent`: "MyVideoAD" (this component) with the hidden containers
  // "HPAd" and "SPAd", each holding "<P>AdBtn" (trailer image, button, player), "Close<P>AdBtn",
  // "<P>AdName" and "<P>AdTitle".
  static MyVideoAD& Build(engine::Object& parent);

  void ShowMyVideoAd();
  void HideMyVideoAd();
  void OnClickHPAd();
  void OnClickSPAd();
  void OnHPAdVideoError();
  void OnSPAdVideoError();

  // Whether the panel's container (the parent of its trailer button) is shown.
  bool IsHPAdShown() const;
  bool IsSPAdShown() const;

  engine::Routine ShowVideoPanel(bool landscape);

 protected:
  void OnCreate() override;

 private:
  void OpenStorePage();
  void OnVideoError(const engine::Ref<VideoPlayer>& player);
};

}  // namespace game
