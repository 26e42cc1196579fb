/*
 * Runs the home screen as a set of panels switched on and off: OnStart picks loading or menu, then
 * clicks and the back key move between menu, arena selection and exit dialog. OnCreate wires the
 * buttons and loads stored settings into the shared XM_Data. Play and Exit hide the menu at once
 * and leave the next panel to a delayed routine, so for a moment neither is up. Choosing an arena
 * records it in XM_Data and asks the world for its scene. Scene references are checked before use,
 * so an empty one just skips its step.
 */
#include "game/frontend/xm_home_ui.h"

#include "engine/core/world.h"
#include "engine/platform/analytics_events.h"
#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "framework/input.h"
#include "game/audio/my_sound.h"
#include "game/audio/sound_manager.h"
#include "game/feedback/delay_to_invoke.h"
#include "game/frontend/player_pause_flag.h"
#include "game/level/screen_history.h"
#include "game/options/look_options.h"
#include "game/services/ads.h"
#include "game/services/my_game_config.h"
#include "game/services/my_privacy.h"
#include "game/services/my_remove_ads.h"
#include "game/services/orva.h"
#include "game/state/xm_utility.h"
#include "sdk/share/share_sheet.h"

namespace game {
namespace {

constexpr std::string_view kHomeScreen = "Home";

// An empty handle counts as off, so a panel the scene lacks reads as hidden.
bool IsOn(const engine::Ref<engine::Object>& o) {
  const engine::Object* object = o.get();
  return object && XM_Utility::IsActive(*object);
}

void SetOn(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* object = o.get()) object->SetActive(on);
}

// The handler is a template argument, so the member function is fixed at compile time. An empty
// button reference is skipped, which lets a scene leave a button out.
template <auto Handler>
void Listen(const engine::Ref<engine::ui::Button>& button, XM_HomeUI& self) {
  if (engine::ui::Button* b = button.get()) b->onClick.Add<Handler>(self);
}

}  // namespace

void XM_HomeUI::OnCreate() {
  Instance = engine::Ref<XM_HomeUI>(*this);
  // A level left from its pause screen may have set the pause flag.
  ClearPlayerPauseFlag();
  BtnListen();
  // The present value is also the fallback, so with nothing stored XM_Data keeps what it already
  // holds.
  XM_Data.PassLevelTime = engine::Settings::GetInt("PassLevelTime", XM_Data.PassLevelTime);
  XM_Data.LookSensitivity = StoredLookSensitivity();
  XM_Data.LookSmooth = engine::Settings::GetFloat("LookSmooth", 0.5f);
  XM_Data.hasShowGuideUI = engine::Settings::GetInt("hasShowGuideUI", 0);
  // Hidden until OnStart decides; only its path for later visits switches the button on again.
  if (engine::ui::Button* exit = exitBtn.get()) exit->object().SetActive(false);
}

void XM_HomeUI::OnStart() {
  if (GameData.isFirstLogin) {
    // The first visit of the run: the loading panel shows first and the menu follows. The exit
    // button and the cross-promotion stay away for this visit.
    GameData.isFirstLogin = false;
    SetOn(homePanel, false);
    SetOn(homeLoadingUI, true);
    // The callback holds a handle and not a bare `this`, because the screen may be gone when the 2
    // seconds are over; an empty handle then makes it do nothing.
    StartRoutine(DelayToInvoke::DelayToInvokeDo(
        [self = engine::Ref<XM_HomeUI>(*this)] {
          if (XM_HomeUI* home = self.get()) {
            SetOn(home->homePanel, true);
            // Recorded when the menu appears, not when the wait begins.
            ScreenHistory::Of(home->world()).Shown(kHomeScreen);
          }
        },
        kFirstVisitMenuSeconds));
    return;
  }
  SetOn(homePanel, true);
  SetOn(homeLoadingUI, false);
  ShowCrossPromotion();
  if (engine::ui::Button* exit = exitBtn.get()) exit->object().SetActive(true);
  ScreenHistory::Of(world()).Shown(kHomeScreen);
}

void XM_HomeUI::OnUpdate() {
  if (framework::Input::Current().backPressed) OnBackKey();
}

// `Instance` is cleared only while it still points here, so a newer home screen that has already
// registered keeps its entry.
void XM_HomeUI::OnDestroy() {
  // The door's move is linked to this screen, so it ends with it (and with the door, whichever
  // goes first) without touching a transform that is gone.
  if (Instance.get() == this) Instance = {};
}

void XM_HomeUI::OnBackKey() {
  PlayClickSound();
  if (!IsOn(exitUI) && IsOn(homeUI)) {
    StartRoutine("ShowExitUI", ShowExitUI());
    return;
  }
  if (IsOn(exitUI)) {
    SetOn(exitUI, false);
    SetOn(homeUI, true);
  }
}

void XM_HomeUI::BtnListen() {
  Listen<&XM_HomeUI::OnClickRemoveAdsBtn>(removeAdsBtn, *this);
  Listen<&XM_HomeUI::OnClickPrivacyBtn>(privacyBtn, *this);
  Listen<&XM_HomeUI::OnClickTermsBtn>(termsBtn, *this);
  Listen<&XM_HomeUI::OnClickHomeUIPlayBtn>(playBtn, *this);
  Listen<&XM_HomeUI::OnClickHomeShareBtn>(shareBtn, *this);
  Listen<&XM_HomeUI::OnClickHomeUIExitBtn>(exitBtn, *this);
  Listen<&XM_HomeUI::OnClickExitUIYesBtn>(exitYesBtn, *this);
  Listen<&XM_HomeUI::OnClickExitUINoBtn>(exitNoBtn, *this);
  Listen<&XM_HomeUI::OnClickRateBtn>(rateBtn, *this);
  Listen<&XM_HomeUI::OnClickMapUIMazeWallBtn>(mazeWallBtn, *this);
  Listen<&XM_HomeUI::OnClickMapUIBridgeBtn>(bridgeBtn, *this);
  Listen<&XM_HomeUI::OnClickMapUICenterBtn>(centerBtn, *this);
  Listen<&XM_HomeUI::OnClickMapUICemeteryBtn>(CemeteryBtn, *this);
  Listen<&XM_HomeUI::OnClickBackBtn>(backBtn, *this);
}

void XM_HomeUI::PlayClickSound() {
  if (SoundManager* sounds = SoundManager::Instance.get()) sounds->Play2DSound(buttonSound, 1.f, 0.f);
}

void XM_HomeUI::ShowCrossPromotion() {
  if (MyVideoAD* video = myVideoAD.get()) video->ShowMyVideoAd();
  if (MyIconAD* icon = myIconAD.get()) icon->ShowMyIconAd();
}

void XM_HomeUI::OnClickRemoveAdsBtn() {
  MySound::PlayBtnSound();
  Orva* hub = Orva::Instance.get();
  // Either the hub or its remove-ads part may be absent; the click then only makes its sound.
  if (MyRemoveAds* removeAds = hub ? hub->myRemoveAds() : nullptr) removeAds->StartShowRemoveAdsUI();
}

void XM_HomeUI::OnClickPrivacyBtn() {
  MySound::PlayBtnSound();
  Orva* hub = Orva::Instance.get();
  if (MyPrivacy* privacy = hub ? hub->myPrivacy() : nullptr) privacy->ShowPrivacyUI();
}

void XM_HomeUI::OnClickTermsBtn() {
  MySound::PlayBtnSound();
  Orva* hub = Orva::Instance.get();
  if (MyPrivacy* privacy = hub ? hub->myPrivacy() : nullptr) privacy->ShowTermsUI();
}

void XM_HomeUI::OnClickHomeUIPlayBtn() {
  PlayClickSound();
  SetOn(homeUI, false);
  if (engine::Object* door = Door.get()) {
    engine::tween::TweenRunner& runner = engine::tween::TweenRunner::Of(world());
    runner.Kill(doorMove_);  // a second Play sends the door on from where it is
    engine::Transform* transform = &door->transform();
    glm::vec3 end = transform->localPosition();
    // Only the height changes: from local (3, 0, 5) the door goes to (3, -10, 5).
    end.y = kDoorLocalY;
    // The two lambdas hold a plain pointer to the door's transform, so the move must not outlive
    // the door. The door's handle and the link to this screen are passed along for that reason.
    doorMove_ = runner.Vector3(
        door->ref(), [transform] { return transform->localPosition(); },
        [transform](const glm::vec3& p) { transform->SetLocalPosition(p); }, end,
        {.duration = kDoorSeconds, .link = engine::Ref<engine::Handled>(*this)});
  }
  if (MyIconAD* icon = myIconAD.get()) icon->ShowMyIconAd();
  if (MyVideoAD* video = myVideoAD.get()) video->ShowMyVideoAd();
  StartRoutine("ShowMapUI", ShowMapUI());
}

void XM_HomeUI::OnClickHomeShareBtn() {
  PlayClickSound();
  sdk::share::Get().Share(MyGameConfig::ShareText() + " " + MyGameConfig::StoreURL());
}

void XM_HomeUI::OnClickHomeUIExitBtn() {
  PlayClickSound();
  if (MyVideoAD* video = myVideoAD.get()) video->HideMyVideoAd();
  StartRoutine("ShowExitUI", ShowExitUI());
}

void XM_HomeUI::OnClickExitUIYesBtn() {
  PlayClickSound();
  engine::Application::Quit();
}

// Takes back the Exit click: the menu returns, and the video panel that was hidden is asked for
// again.
void XM_HomeUI::OnClickExitUINoBtn() {
  PlayClickSound();
  SetOn(exitUI, false);
  SetOn(homeUI, true);
  if (MyIconAD* icon = myIconAD.get()) icon->ShowMyIconAd();
  if (MyVideoAD* video = myVideoAD.get()) video->ShowMyVideoAd();
}

void XM_HomeUI::OnClickRateBtn() {
  PlayClickSound();
  engine::Application::OpenURL(MyGameConfig::StoreURL());
}

// The door is not touched, so it stays at, or travels on to, the place Play sent it.
void XM_HomeUI::OnClickBackBtn() {
  PlayClickSound();
  SetOn(mapUI, false);
  SetOn(homeUI, true);
  ShowCrossPromotion();
}

void XM_HomeUI::OnClickMapUIMazeWallBtn() {
  ChooseArena(MyMap::MazeWall, "MazeWall", "PlayMaze");
}
void XM_HomeUI::OnClickMapUIBridgeBtn() {
  ChooseArena(MyMap::Bridge, "Bridge", "PlayBridge");
}
void XM_HomeUI::OnClickMapUICenterBtn() {
  ChooseArena(MyMap::Center, "Center", "PlayCenter");
}
void XM_HomeUI::OnClickMapUICemeteryBtn() {
  ChooseArena(MyMap::Cemetery, "Cemetery", "PlayCemetery");
}

void XM_HomeUI::OnClickHomeUICJBtn() {
  PlayClickSound();
}
void XM_HomeUI::OnClickHomeUIRankBtn() {
  PlayClickSound();
}

// The choice is stored before the scene is asked for, so code in the new scene can read it from
// XM_Data. The event name is passed separately because it does not follow from the scene:
// "MazeWall" goes with "PlayMaze".
void XM_HomeUI::ChooseArena(MyMap map, std::string_view scene, std::string_view analyticsEvent) {
  PlayClickSound();
  XM_Data.CurrentSelectedMap = map;
  world().LoadScene(scene);
  engine::AnalyticsEvents::CustomEvent(analyticsEvent);
}

engine::Routine XM_HomeUI::ShowMapUI() {
  co_await engine::WaitForSeconds(kMapUIDelaySeconds);
  SetOn(mapUI, true);
}

engine::Routine XM_HomeUI::ShowExitUI() {
  SetOn(homeUI, false);
  // The back key opens the dialog without the Exit button's hiding of the video panel; a panel
  // shown, or a show still waiting its half second, must not stand over the dialog either way.
  if (MyVideoAD* video = myVideoAD.get()) video->HideMyVideoAd();
  if (Orva* hub = Orva::Instance.get())
    if (Ads* ads = hub->ads()) ads->ShowInterstitialAd();
  // The advert is asked for before this wait, and the dialog comes on afterwards even when the hub
  // has no Ads.
  co_await engine::WaitForSeconds(kExitUIDelaySeconds);
  SetOn(exitUI, true);
}

// False without a current world or before the first Play. An id alone proves nothing, since it is
// not cleared here when the move ends, so the runner is asked.
bool XM_HomeUI::DoorMoving() const {
  engine::World* world = engine::World::CurrentOrNull();
  return world && doorMove_ && engine::tween::TweenRunner::Of(*world).IsPlaying(doorMove_);
}

}  // namespace game
