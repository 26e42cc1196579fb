#include "game/services/remove_ads_ui.h"

#include <fmt/format.h>

#include <glm/vec4.hpp>

#include "engine/core/world.h"
#include "game/audio/my_sound.h"
#include "game/feedback/tween_rotation.h"
#include "game/services/ads.h"
#include "game/services/my_remove_ads.h"
#include "game/services/orva.h"
#include "game/state/xm_data.h"

namespace game {
namespace {

constexpr glm::vec4 kPureGreen{0.f, 1.f, 0.f, 1.f};
constexpr glm::vec4 kMidGrey{0.5f, 0.5f, 0.5f, 1.f};
constexpr float kStarTurnSeconds = 3.f;  // one full turn of the decoration

std::function<std::string(std::string_view)>& Localizer() {
  static std::function<std::string(std::string_view)> localizer;
  return localizer;
}

Ads* HubAds() {
  return Orva::Instance ? Orva::Instance->ads() : nullptr;
}

void Paint(const RemoveAdsUI::Label& label, const glm::vec4& color) {
  if (label) label->color = color;
}

engine::ui::Text& AddLabel(engine::Object& parent, std::string_view name, std::string_view text = {}) {
  engine::Object& child = parent.world().CreateObject(name, &parent.transform());
  auto& label = child.AddComponent<engine::ui::Text>();
  label.SetText(text);
  return label;
}

engine::ui::Button& AddButton(engine::Object& parent, std::string_view name, std::string_view caption) {
  engine::Object& child = parent.world().CreateObject(name, &parent.transform());
  AddLabel(child, "Text", caption);
  return child.AddComponent<engine::ui::Button>();
}

}  // namespace

std::string RemoveAdsUI::Localize(std::string_view key) {
  if (Localizer()) return Localizer()(key);
  if (key == "Orva.TimeLeft") return "Time left: ";
  return std::string(key);
}

void RemoveAdsUI::SetLocalizer(std::function<std::string(std::string_view)> localizer) {
  Localizer() = std::move(localizer);
}

void RemoveAdsUI::Build(engine::Object& root) {
  auto& ui = root.AddComponent<RemoveAdsUI>();
  // A full-screen dimming Image and the panel backgrounds go here once engine/ui has images.
  engine::Object& offer = root.world().CreateObject("RemoveAdsPanel", &root.transform());
  ui.removeAdsPanel = offer;
  AddLabel(offer, "Title", "Watch a video to remove ads");
  ui.removeAdsTimeAText = AddLabel(offer, "RemoveAdsTimeAText");
  ui.removeAdsTimeBText = AddLabel(offer, "RemoveAdsTimeBText");
  ui.removeAdsTimeCText = AddLabel(offer, "RemoveAdsTimeCText");
  ui.pointA = AddLabel(offer, "PointA");  // an Image (the level marker) goes here
  ui.pointB = AddLabel(offer, "PointB");
  ui.pointC = AddLabel(offer, "PointC");
  ui.watchBtn = AddButton(offer, "WatchBtn", "Watch");
  ui.closeBtn = AddButton(offer, "CloseBtn", "Close");
  engine::Object& running = root.world().CreateObject("RemovedAdsPanel", &root.transform());
  ui.removedAdsPanel = running;
  ui.removedAdsLeftTimeText = AddLabel(running, "RemovedAdsLeftTimeText");
  ui.okBtn = AddButton(running, "OkBtn", "OK");
  engine::Object& star = root.world().CreateObject("ADStar", &running.transform());
  star.AddComponent<TweenRotation>().duration = kStarTurnSeconds;
  star.AddComponent<ADStarReset>();  // the spinning star Image goes on this object
  running.SetActive(false);
}

void RemoveAdsUI::OnEnable() {
  if (Ads* ads = HubAds()) {
    if (removeAdsTimeAText) removeAdsTimeAText->SetText(std::to_string(ads->noAdsTimeA));
    if (removeAdsTimeBText) removeAdsTimeBText->SetText(std::to_string(ads->noAdsTimeB));
    if (removeAdsTimeCText) removeAdsTimeCText->SetText(std::to_string(ads->noAdsTimeC));
  }
  if (watchBtn) watchBtn->onClick.Add<&RemoveAdsUI::OnClickWatchBtn>(*this);
  if (closeBtn) closeBtn->onClick.Add<&RemoveAdsUI::OnClickCloseBtn>(*this);
  if (okBtn) okBtn->onClick.Add<&RemoveAdsUI::OnClickOkBtn>(*this);
}

void RemoveAdsUI::OnDisable() {
  if (watchBtn) watchBtn->onClick.Remove<&RemoveAdsUI::OnClickWatchBtn>(*this);
  if (closeBtn) closeBtn->onClick.Remove<&RemoveAdsUI::OnClickCloseBtn>(*this);
  if (okBtn) okBtn->onClick.Remove<&RemoveAdsUI::OnClickOkBtn>(*this);
}

void RemoveAdsUI::UpdateRemoveAdsLevelShow(int level) {
  if (level < 1 || level > 3) return;
  const Label labels[] = {removeAdsTimeAText, removeAdsTimeBText, removeAdsTimeCText};
  const Label points[] = {pointA, pointB, pointC};
  for (int i = 0; i < 3; ++i) {
    const glm::vec4& color = i == level - 1 ? kPureGreen : kMidGrey;
    Paint(labels[i], color);
    Paint(points[i], color);
  }
}

void RemoveAdsUI::UpdateRemovedAdsLeftTimeShow(int leftTimeSeconds) {
  removeAdsLeftTimeSeconds = leftTimeSeconds;
  // One countdown at a time: two would take two seconds off per second.
  StopRoutine(kCountdownRoutine);
  StartRoutine(kCountdownRoutine, IEStartUpdateRemoveAdsLeftTimeShow());
}

std::string RemoveAdsUI::FormatLeftTime(int s) {
  const int m = s / 60;
  const int r = s % 60;
  if (r <= 9) return s >= 600 ? fmt::format("{0}:0{1}", m, r) : fmt::format("0{0}:0{1}", m, r);
  return s >= 600 ? fmt::format("{0}:{1}", m, r) : fmt::format("0{0}:{1}", m, r);
}

void RemoveAdsUI::ShowLeftTime() {
  if (removedAdsLeftTimeText)
    removedAdsLeftTimeText->SetText(Localize("Orva.TimeLeft") + removeAdsTimeLeftString);
}

engine::Routine RemoveAdsUI::IEStartUpdateRemoveAdsLeftTimeShow() {
  while (removeAdsLeftTimeSeconds > 0) {
    // 1.
    removeAdsTimeLeftString = FormatLeftTime(removeAdsLeftTimeSeconds);
    // 2.
    co_await engine::WaitForEndOfFrame();
    ShowLeftTime();
    // 3.
    co_await engine::WaitForSeconds(1);
    --removeAdsLeftTimeSeconds;
    if (removeAdsLeftTimeSeconds == 0) {
      MyRemoveAds::SetVideoRemovedAds(false);
      removeAdsTimeLeftString = "00:00";
      ShowLeftTime();
    }
  }
}

void RemoveAdsUI::OnClickWatchBtn() {
  MySound::PlayBtnSound();
  GameData.RwdPlacement = AdPlacement::home_remove_ads;
  Ads* ads = HubAds();
  if (!ads) return;
  if (ads->HasRewardAd()) {
    ads->ShowRewardAd();
  } else {
    ads->ShowVideoNotReadyUI();
  }
}

void RemoveAdsUI::OnClickCloseBtn() {
  MySound::PlayBtnSound();
  if (Ads* ads = HubAds()) ads->ShowBannerAd();
  world().Destroy(object());
}

void RemoveAdsUI::OnClickOkBtn() {
  MySound::PlayBtnSound();
  StopRoutine(kCountdownRoutine);
  if (Ads* ads = HubAds()) ads->ShowBannerAd();
  world().Destroy(object());
}

void ADStarReset::OnEnable() {
  transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  TweenRotation* spin = object().GetComponent<TweenRotation>();
  if (!spin) return;
  spin->from = glm::vec3(0.f);
  spin->to = glm::vec3(0.f, 0.f, -360.f);
  spin->PlayFromStart();
}

}  // namespace game
