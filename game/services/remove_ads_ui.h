#pragma once
// RemoveAdsUI: the remove-ads screen (template "RemoveAdsUI"): the offer panel with the three
// period labels, their level markers and the watch button, and the running-period panel with its
// countdown and OK button. ADStarReset restarts the spinning decoration each time it is shown.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class RemoveAdsUI : public engine::Component {
 public:
  using Label = engine::Ref<engine::ui::Text>;
  using ButtonRef = engine::Ref<engine::ui::Button>;

  engine::Ref<engine::Object> removeAdsPanel;  // the offer
  Label removeAdsTimeAText, removeAdsTimeBText, removeAdsTimeCText;
  Label pointA, pointB, pointC;                 // level markers, coloured by the level a video gives now
  engine::Ref<engine::Object> removedAdsPanel;  // the running period
  Label removedAdsLeftTimeText;
  ButtonRef watchBtn, closeBtn, okBtn;
  std::string removeAdsTimeLeftString;
  int removeAdsLeftTimeSeconds = 0;

  static constexpr std::string_view kCountdownRoutine = "IEStartUpdateRemoveAdsLeftTimeShow";

  // Level 1, 2 or 3 in green, the other two in grey; other values change nothing.
  void UpdateRemoveAdsLevelShow(int level);
  // Starts the countdown from `leftTimeSeconds` (a countdown already running is replaced).
  void UpdateRemovedAdsLeftTimeShow(int leftTimeSeconds);
  // m:ss with at least two digits each: 605 → "10:05", 65 → "01:05".
  static std::string FormatLeftTime(int seconds);

  void OnClickWatchBtn();
  void OnClickCloseBtn();
  void OnClickOkBtn();

  // The localised text of a key; replaceable by the localisation service (empty restores the
  // built-in English texts).
  static std::string Localize(std::string_view key);
  static void SetLocalizer(std::function<std::string(std::string_view key)> localizer);

  // Builds the screen's parts under `root` (the template's builder).
  static void Build(engine::Object& root);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine IEStartUpdateRemoveAdsLeftTimeShow();
  void ShowLeftTime();
};

// The decoration's spin: each time its object is shown its rotation is reset and the rotation tween
// on the same object (TweenRotation) restarts a full turn, from (0, 0, 0) to (0, 0, −360).
class ADStarReset : public engine::Component {
 protected:
  void OnEnable() override;
};

}  // namespace game
