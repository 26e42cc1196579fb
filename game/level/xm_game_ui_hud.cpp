// The in-level HUD (ammunition and health texts, its buttons), the pause screen with its exit to the
// home screen and its way to the options screen, the two look settings and the sniper rifle's scope view.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/storage/settings.h"
#include "framework/camera.h"
#include "framework/look.h"
#include "framework/pause.h"
#include "framework/player_damage_handler.h"
#include "framework/player_events.h"
#include "game/audio/sound_manager.h"
#include "game/level/screen_history.h"
#include "game/level/xm_game_ui.h"
#include "game/options/look_options.h"
#include "game/services/ads.h"
#include "game/services/orva.h"
#include "game/state/xm_data.h"

namespace game {
namespace {

constexpr float kNormalFieldOfView = 60.f;      // degrees, outside the scope
constexpr float kScopeFieldOfViewRange = 40.f;  // degrees the scope slider narrows the view by

void Show(const engine::Ref<engine::Object>& panel, bool shown) {
  if (engine::Object* o = panel.get()) o->SetActive(shown);
}

Ads* HubAds() {
  return Orva::Instance ? Orva::Instance->ads() : nullptr;
}

// A float as the HUD shows it: up to 7 significant digits, no trailing zeros (0.5, 100).
std::string FloatText(float v) {
  return fmt::format("{:.7g}", v);
}

// Writes a text formatted into a buffer of the stack: the HUD's texts change every frame, and the
// frame allocates nothing once warm.
template <class... Args>
void SetFormatted(engine::ui::Text& text, fmt::format_string<Args...> format, Args&&... args) {
  char buffer[48];
  const auto written = fmt::format_to_n(buffer, sizeof buffer, format, std::forward<Args>(args)...);
  text.SetText(std::string_view(buffer, std::min(written.size, sizeof buffer)));
}

}  // namespace

float XM_GameUI::Round(float f) {
  const float whole = std::trunc(f);
  return whole + std::trunc((f - whole) * 100.f) / 100.f;
}

void XM_GameUI::BtnListenHud() {
  if (pauseBtn) pauseBtn->onClick.Add<&XM_GameUI::OnClickGameUIPauseBtn>(*this);
  if (nextWeaponBtn) nextWeaponBtn->onClick.Add<&XM_GameUI::OnClickGameUINextWeaponBtn>(*this);
  if (reloadBtn) reloadBtn->onClick.Add<&XM_GameUI::OnClickGameUIReloadBtn>(*this);
  if (zoomBtn) zoomBtn->onClick.Add<&XM_GameUI::OnClickGameUIZoomBtn>(*this);
  if (pauseExitBtn) pauseExitBtn->onClick.Add<&XM_GameUI::OnClickPauseUIExitBtn>(*this);
  if (pauseResumeBtn) pauseResumeBtn->onClick.Add<&XM_GameUI::OnClickPauseUIResumeBtn>(*this);
  if (pauseOptionsBtn) pauseOptionsBtn->onClick.Add<&XM_GameUI::OnClickPauseUIOptionsBtn>(*this);
}

// --- Every frame -----------------------------------------------------------------------------------

void XM_GameUI::OnUpdate() {
  const framework::PlayerEvents* events = myPlayerEvent.get();
  if (engine::ui::Text* ammo = hasAmmoCountText.get()) {
    if (!events || events->CurrentWeapon() <= 0) {
      ammo->SetText("0/0");
    } else {
      SetFormatted(*ammo, "{}/{}", events->CurrentAmmo(), events->CurrentSpareAmmo());
    }
  }
  if (engine::ui::Text* health = hasHealthCountText.get())
    SetFormatted(*health, "{:.7g}%", events ? events->Health() : 0.f);
  WatchHealth();
  // The HUD counts as shown each time it comes up, whoever brought it back.
  const engine::Object* hud = gameUI.get();
  const bool shown = hud && hud->activeInHierarchy();
  if (shown && !hudShown_) ScreenHistory::Of(world()).Shown("HUD");
  hudShown_ = shown;
}

// The low-health warning starts when a living player's health falls to kLowHealthShare of its
// maximum; it runs until a death or a revive stops it.
void XM_GameUI::WatchHealth() {
  if (hasShowLowHealthUI || XM_Data.isPlayerDie) return;
  const framework::PlayerDamageHandler* health = myDamageHandler.get();
  if (!health || health->isDead()) return;
  const float current = health->currentHealth();
  if (current > 0.f && current <= kLowHealthShare * health->maxHealth) OnShowLowHealthUI();
}

void XM_GameUI::ShowHud(bool shown) {
  Show(gameUI, shown);
}

// --- HUD buttons -----------------------------------------------------------------------------------

void XM_GameUI::OnClickGameUINextWeaponBtn() {
  SoundManager::PlaySound(buttonSound);
  if (framework::PlayerEvents* events = myPlayerEvent.get()) events->TryNextWeapon();
}

void XM_GameUI::OnClickGameUIReloadBtn() {
  SoundManager::PlaySound(buttonSound);
  if (framework::PlayerEvents* events = myPlayerEvent.get()) events->reload.TryStart();
}

void XM_GameUI::CanMoveAndShoot() {
  if (framework::TouchArea* move = MoveCollider.get()) move->SetEnabled(true);
  if (framework::TouchArea* shoot = ShootCollider.get()) shoot->SetEnabled(true);
}

void XM_GameUI::CanNotMoveAndShoot() {
  if (framework::TouchArea* move = MoveCollider.get()) move->SetEnabled(false);
  if (framework::TouchArea* shoot = ShootCollider.get()) shoot->SetEnabled(false);
}

// --- Pause -----------------------------------------------------------------------------------------

void XM_GameUI::OnClickGameUIPauseBtn() {
  SoundManager::PlaySound(buttonSound);
  pauseMenuOpen_ = true;
  StartRoutine("ShowPauseUI", ShowPauseUI());
}

engine::Routine XM_GameUI::ShowPauseUI() {
  ShowHud(false);
  if (Ads* ads = HubAds()) ads->ShowInterstitialAd();
  co_await engine::WaitForSeconds(kPauseUIDelaySeconds);
  Show(pauseUI, true);
  ScreenHistory::Of(world()).Shown("Pause");
  if (Ads* ads = HubAds()) ads->ShowBannerAd();
  // The delayed stop of game time belongs to this routine, so leaving the pause screen before it
  // comes cancels it (otherwise a quick resume would freeze the game behind a hidden pause screen).
  co_await engine::WaitForSeconds(kPauseGameDelaySeconds);
  PauseGame();
}

void XM_GameUI::PauseGame() {
  framework::TimePause::SetPaused(true);
}

void XM_GameUI::OnClickPauseUIResumeBtn() {
  SoundManager::PlaySound(buttonSound);
  pauseMenuOpen_ = false;
  StopRoutine("ShowPauseUI");
  framework::TimePause::SetPaused(false);
  Show(pauseUI, false);
  ShowHud(true);
  if (Ads* ads = HubAds()) ads->HideBannerAd();
}

void XM_GameUI::OnClickPauseUIExitBtn() {
  pauseMenuOpen_ = false;
  StopRoutine("ShowPauseUI");
  LeaveToHome();
}

void XM_GameUI::OnClickPauseUIOptionsBtn() {
  SoundManager::PlaySound(buttonSound);
  if (!optionsUI) return;
  Show(pauseUI, false);
  Show(optionsUI, true);
  ScreenHistory::Of(world()).Shown("Options");
}

void XM_GameUI::OnOptionsClosed() {
  ApplyStoredLookSettings();
}

void XM_GameUI::OpenPauseMenu() {
  const engine::Object* hud = gameUI.get();
  if (pauseMenuOpen_ || !hud || !hud->activeInHierarchy()) return;
  OnClickGameUIPauseBtn();
}

void XM_GameUI::ClosePauseMenu() {
  if (!pauseMenuOpen_) return;
  const engine::Object* options = optionsUI.get();
  if (options && options->activeInHierarchy()) {
    if (engine::ui::Button* back = optionsBackBtn.get()) back->onClick.Raise();
    return;
  }
  OnClickPauseUIResumeBtn();
}

// --- Look settings ---------------------------------------------------------------------------------

void XM_GameUI::ApplyStoredLookSettings() {
  if (engine::ui::Slider* look = lookSlider.get()) look->SetValueWithoutNotify(XM_Data.LookSensitivity);
  if (engine::ui::Slider* smooth = smoothSlider.get()) smooth->SetValueWithoutNotify(XM_Data.LookSmooth);
  OnLookValueChanged();
  OnSmoothValueChanged();
}

void XM_GameUI::UpdateTouchLook() {
  framework::TouchLookControl* look = LookSensitivityControl.get();
  if (!look) return;
  const float sensitivity = Round(XM_Data.LookSensitivity / 5.f + 0.03f);
  look->SetRotationSensitivity(sensitivity, PitchSensitivity(sensitivity));
}

void XM_GameUI::OnLookValueChanged() {
  const engine::ui::Slider* slider = lookSlider.get();
  if (!slider) return;
  const float value = Round(slider->value());
  if (engine::ui::Text* text = lookValueText.get()) text->SetText(FloatText(value));
  XM_Data.LookSensitivity = value;
  engine::Settings::SetFloat("LookSensitivity", value);
  UpdateTouchLook();
}

void XM_GameUI::OnSmoothValueChanged() {
  const engine::ui::Slider* slider = smoothSlider.get();
  if (!slider) return;
  const float value = Round(slider->value());
  if (engine::ui::Text* text = smoothValueText.get()) text->SetText(FloatText(value));
  XM_Data.LookSmooth = value;
  engine::Settings::SetFloat("LookSmooth", value);
  if (framework::MobileInput* input = PlayerTouchSmooth.get())
    input->lookSmoothingWeight = XM_Data.LookSmooth;
}

// --- Scope -----------------------------------------------------------------------------------------

void XM_GameUI::OnClickGameUIZoomBtn() {
  SoundManager::PlaySound(zoomButtonSound);
  XM_Data.isInZoomView = true;
  if (!XM_Data.isSniperGunNow_b) return;
  ShowHud(false);
  if (framework::Camera* weapon = myWeaponCamera.get()) weapon->SetEnabled(false);
  Show(zoomUI, true);
  ScreenHistory::Of(world()).Shown("Scope");
  OnClickZoomUIChangeZoomView();
}

void XM_GameUI::OnClickZoomUIChangeZoomView() {
  const engine::ui::Slider* slider = zoomSlider.get();
  if (!slider) return;
  const float s = slider->value();
  if (framework::Camera* main = myMainCamera.get())
    main->fieldOfView = kNormalFieldOfView - kScopeFieldOfViewRange * Round(s);
  // The narrower the view, the slower the look; not stored, the look slider's value is restored on quit.
  XM_Data.LookSensitivity = 1.f - 0.95f * s;
  UpdateTouchLook();
}

void XM_GameUI::OnClickZoomUQuitZoomBtn() {
  SoundManager::PlaySound(zoomButtonSound);
  XM_Data.isInZoomView = false;
  if (framework::Camera* main = myMainCamera.get()) main->fieldOfView = kNormalFieldOfView;
  Show(zoomUI, false);
  if (framework::Camera* weapon = myWeaponCamera.get()) weapon->SetEnabled(true);
  ShowHud(true);
  OnLookValueChanged();
}

void XM_GameUI::CloseViewsForDeath() {
  StopRoutine("ShowPauseUI");
  pauseMenuOpen_ = false;
  Show(pauseUI, false);
  Show(optionsUI, false);
  if (!XM_Data.isInZoomView) return;
  XM_Data.isInZoomView = false;
  if (framework::Camera* main = myMainCamera.get()) main->fieldOfView = kNormalFieldOfView;
  Show(zoomUI, false);
  if (framework::Camera* weapon = myWeaponCamera.get()) weapon->SetEnabled(true);
  // The look slider's sensitivity comes back; the HUD stays hidden until play resumes.
  OnLookValueChanged();
}

void XM_GameUI::OnClickZoomUIShootBtn() {
  framework::PlayerEvents* events = myPlayerEvent.get();
  const int loaded = events ? events->CurrentAmmo() : 0;
  const int spare = events ? events->CurrentSpareAmmo() : 0;
  OnClickZoomUQuitZoomBtn();
  // An empty magazine with rounds to spare reloads on the way out of the scope.
  if (loaded == 0 && spare > 0 && events) events->reload.TryStart();
}

}  // namespace game
