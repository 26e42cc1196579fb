#include "game/services/remove_ads_ui.h"

#include <fmt/format.h>

#include <glm/vec4.hpp>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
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
// Laid out on the interface's 960 x 640 design canvas, all of which is always in the window.
constexpr glm::vec2 kDesignSize{960.f, 640.f};
constexpr int kSortingOrder = 800;  // over the game's screens, under notices and the consent dialog
constexpr glm::vec4 kDimming{0.f, 0.f, 0.f, 0.75f};
constexpr glm::vec4 kBoxColour{0.12f, 0.10f, 0.14f, 0.98f};
constexpr glm::vec4 kWatchColour{0.85f, 0.45f, 0.05f, 1.f};
constexpr glm::vec4 kQuietColour{0.24f, 0.2f, 0.16f, 1.f};
constexpr glm::vec4 kTextColour{1.f, 0.97f, 0.9f, 1.f};
constexpr float kColumnSpacing = 200.f;  // the three levels of the ladder side by side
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

engine::ui::RectTransform& Place(engine::Object& o, glm::vec2 size, glm::vec2 at) {
  auto& rect = o.AddComponent<engine::ui::RectTransform>();
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(at);
  return rect;
}

engine::ui::Text& AddLabel(engine::Object& parent, std::string_view name, glm::vec2 size, glm::vec2 at,
                           int fontSize, std::string_view text = {}) {
  engine::Object& child = parent.world().CreateObject(name, &parent.transform());
  Place(child, size, at);
  auto& label = child.AddComponent<engine::ui::Text>();
  label.fontSize = fontSize;
  label.color = kTextColour;
  label.raycastTarget = false;
  label.SetText(text);
  return label;
}

engine::ui::Button& AddButton(engine::Object& parent, std::string_view name, std::string_view caption,
                              glm::vec2 at, const glm::vec4& colour) {
  constexpr glm::vec2 kSize{220.f, 70.f};
  engine::Object& child = parent.world().CreateObject(name, &parent.transform());
  Place(child, kSize, at);
  child.AddComponent<engine::ui::Image>().color = colour;
  AddLabel(child, "Text", kSize - glm::vec2(16.f, 10.f), {0.f, 0.f}, 32, caption);
  return child.AddComponent<engine::ui::Button>();
}

// A panel that fills its parent with a colour; it takes the taps meant for what is under it.
engine::Object& AddPanel(engine::Object& parent, std::string_view name, glm::vec2 size,
                         const glm::vec4& colour) {
  engine::Object& child = parent.world().CreateObject(name, &parent.transform());
  auto& rect = child.AddComponent<engine::ui::RectTransform>();
  if (size == glm::vec2(0.f))
    rect.Stretch();
  else
    rect.sizeDelta = size;
  child.AddComponent<engine::ui::Image>().color = colour;
  return child;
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
  // Its own canvas: the screen is made under the service hub, which has none.
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
  canvas.screenMatchMode = engine::ui::ScreenMatchMode::Expand;
  canvas.referenceResolution = kDesignSize;
  canvas.sortingOrder = kSortingOrder;
  root.AddComponent<engine::ui::RectTransform>();
  auto& ui = root.AddComponent<RemoveAdsUI>();
  AddPanel(root, "Dimming", glm::vec2(0.f), kDimming);
  // The offer: the title, the ladder's three periods each under its marker, watch and close.
  engine::Object& offer = AddPanel(root, "RemoveAdsPanel", {720.f, 460.f}, kBoxColour);
  ui.removeAdsPanel = offer;
  AddLabel(offer, "Title", {660.f, 60.f}, {0.f, 170.f}, 36, "Watch a video to remove ads");
  const float a = -kColumnSpacing, b = 0.f, c = kColumnSpacing;
  ui.removeAdsTimeAText = AddLabel(offer, "RemoveAdsTimeAText", {180.f, 60.f}, {a, 0.f}, 44);
  ui.removeAdsTimeBText = AddLabel(offer, "RemoveAdsTimeBText", {180.f, 60.f}, {b, 0.f}, 44);
  ui.removeAdsTimeCText = AddLabel(offer, "RemoveAdsTimeCText", {180.f, 60.f}, {c, 0.f}, 44);
  // The level markers: a dot each, coloured with its period.
  ui.pointA = AddLabel(offer, "PointA", {60.f, 50.f}, {a, 80.f}, 40, "\u25CF");
  ui.pointB = AddLabel(offer, "PointB", {60.f, 50.f}, {b, 80.f}, 40, "\u25CF");
  ui.pointC = AddLabel(offer, "PointC", {60.f, 50.f}, {c, 80.f}, 40, "\u25CF");
  ui.watchBtn = AddButton(offer, "WatchBtn", "Watch", {-130.f, -160.f}, kWatchColour);
  ui.closeBtn = AddButton(offer, "CloseBtn", "Close", {130.f, -160.f}, kQuietColour);
  // While adverts are off: the time left, OK, and the spinning star above them.
  engine::Object& running = AddPanel(root, "RemovedAdsPanel", {640.f, 360.f}, kBoxColour);
  ui.removedAdsPanel = running;
  ui.removedAdsLeftTimeText = AddLabel(running, "RemovedAdsLeftTimeText", {600.f, 80.f}, {0.f, 10.f}, 34);
  ui.okBtn = AddButton(running, "OkBtn", "OK", {0.f, -110.f}, kQuietColour);
  engine::Object& star = root.world().CreateObject("ADStar", &running.transform());
  Place(star, {60.f, 60.f}, {0.f, 110.f});
  auto& starImage = star.AddComponent<engine::ui::Image>();
  starImage.color = {1.f, 0.86f, 0.45f, 1.f};
  starImage.raycastTarget = false;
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
