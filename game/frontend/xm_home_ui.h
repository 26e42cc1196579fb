#pragma once
// XM_HomeUI: the home screen's controller. It switches the menu, the arena selection and the exit
// dialog, answers the back key, moves the door on Play, shows the cross-promotion icon and video,
// opens the service layer's entries, and loads the arena a button names. It owns no panel: every
// object and button below belongs to the home scene.
#include <string_view>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/button.h"
#include "game/services/my_icon_ad.h"
#include "game/services/my_video_ad.h"
#include "game/state/xm_data.h"

namespace game {

class XM_HomeUI : public engine::Component {
 public:
  using ButtonRef = engine::Ref<engine::ui::Button>;
  using ObjectRef = engine::Ref<engine::Object>;

  static constexpr float kDoorLocalY = -10.f;           // where Play sends the door
  static constexpr float kDoorSeconds = 2.f;            // game seconds of the door's move
  static constexpr float kFirstVisitMenuSeconds = 2.f;  // the menu's delay on the first visit
  static constexpr float kMapUIDelaySeconds = 1.f;      // Play to the arena selection
  static constexpr float kExitUIDelaySeconds = 0.2f;    // Exit to the dialog

  // The live home screen (the automated player finds its buttons here); empty on other scenes.
  static inline engine::Ref<XM_HomeUI> Instance;

  engine::Ref<MyIconAD> myIconAD;
  engine::Ref<MyVideoAD> myVideoAD;
  ObjectRef homePanel;      // root panel of the home screen
  ObjectRef homeLoadingUI;  // the first-launch loading panel; it closes itself
  ButtonRef removeAdsBtn, privacyBtn, termsBtn;
  ObjectRef Door;
  ObjectRef homeUI;  // the main menu
  ObjectRef mapUI;   // the arena selection
  ObjectRef exitUI;  // the exit dialog
  ButtonRef playBtn, shareBtn, exitBtn, rateBtn;
  ButtonRef exitYesBtn, exitNoBtn;
  ButtonRef backBtn, mazeWallBtn, bridgeBtn, centerBtn, CemeteryBtn;
  engine::ClipRef buttonSound;

  void OnClickRemoveAdsBtn();
  void OnClickPrivacyBtn();
  void OnClickTermsBtn();
  void OnClickHomeUIPlayBtn();
  void OnClickHomeShareBtn();
  void OnClickHomeUIExitBtn();
  void OnClickExitUIYesBtn();
  void OnClickExitUINoBtn();
  void OnClickRateBtn();
  void OnClickBackBtn();
  void OnClickMapUIMazeWallBtn();
  void OnClickMapUIBridgeBtn();
  void OnClickMapUICenterBtn();
  void OnClickMapUICemeteryBtn();
  // Click sound only; scene buttons call them (BtnListen does not wire them).
  void OnClickHomeUICJBtn();
  void OnClickHomeUIRankBtn();

  engine::Routine ShowMapUI();
  engine::Routine ShowExitUI();

  // The door's move started by the last Play, if it still runs.
  bool DoorMoving() const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void BtnListen();
  void PlayClickSound();
  void ChooseArena(MyMap map, std::string_view scene, std::string_view analyticsEvent);
  void ShowCrossPromotion();
  void OnBackKey();

  engine::tween::TweenId doorMove_;
};

}  // namespace game
