/*
 * Builds and runs the remove-ads screen: one box offers an ad-free period for watching a video,
 * the other counts down the period that is running. Build creates both boxes, with only the offer
 * visible, and stores handles to their parts in the RemoveAdsUI it adds. OnEnable fills in the
 * period lengths from the hub's Ads and connects the buttons. UpdateRemoveAdsLevelShow colours the
 * ladder, and UpdateRemovedAdsLeftTimeShow starts the countdown routine, which clears the
 * video-earned removal when it reaches zero.
 */
#include "game/services/remove_ads_ui.h"

#include <fmt/format.h>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/my_sound.h"
#include "game/feedback/tween_rotation.h"
#include "game/services/ads.h"
#include "game/services/my_remove_ads.h"
#include "game/services/orva.h"
#include "game/services/ui_place.h"
#include "game/state/xm_data.h"
#include "sdk/localization/localized_text.h"

namespace game {
namespace {

constexpr glm::vec4 kPureGreen{0.f, 1.f, 0.f, 1.f};
constexpr glm::vec4 kMidGrey{0.5f, 0.5f, 0.5f, 1.f};

// One localizer shared by every screen. Being a local static, it is created at first use, so it
// can be set at any point of the start-up.
std::function<std::string(std::string_view)>& Localizer() {
  static std::function<std::string(std::string_view)> localizer;
  return localizer;
}

Ads* HubAds() {
  return Orva::Instance ? Orva::Instance->ads() : nullptr;
}

// Skips a label the screen doesn't have.
void Paint(const RemoveAdsUI::Label& label, const glm::vec4& color) {
  if (label) label->color = color;
}

constexpr int kScreenSortingOrder = 800;  // over the game's screens, under the notices and the consent dialog
// Laid out on the interface's 960 x 640 design canvas, all of which is always in the window.
constexpr glm::vec2 kReference{960.f, 640.f};
constexpr glm::vec2 kBoxSize{820.f, 480.f};
constexpr glm::vec4 kDimming{0.f, 0.f, 0.f, 0.75f};
constexpr glm::vec4 kBox{0.13f, 0.12f, 0.16f, 1.f};
constexpr glm::vec4 kWatchColour{0.18f, 0.55f, 0.25f, 1.f};
constexpr glm::vec4 kCloseColour{0.38f, 0.36f, 0.42f, 1.f};
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr float kStarTurnSeconds = 3.f;  // one full turn of the decoration

using Place = UiPlace;

engine::Object& Element(engine::Object& parent, std::string_view name, const Place& place) {
  return PlacedElement(parent, name, place);
}

// A text with no key is filled in by the screen (the periods, the countdown, the markers).
engine::ui::Text& AddLabel(engine::Object& parent, std::string_view name, const Place& place, int size,
                           std::string_view key = {}, std::string_view text = {}) {
  engine::Object& child = Element(parent, name, place);
  auto& label = child.AddComponent<engine::ui::Text>();
  label.fontSize = size;
  label.color = kWhite;
  label.alignment = engine::ui::TextAlign::Center;
  label.raycastTarget = false;
  label.SetText(text);
  if (!key.empty()) child.AddComponent<sdk::localization::LocalizedText>().key.assign(key);
  return label;
}

// The image gives the button its area to click; the caption ignores the pointer and is stretched
// to follow the button's size.
engine::ui::Button& AddButton(engine::Object& parent, std::string_view name, const Place& place,
                              std::string_view key, const glm::vec4& colour) {
  engine::Object& child = Element(parent, name, place);
  child.AddComponent<engine::ui::Image>().color = colour;
  engine::ui::Text& caption = AddLabel(child, "Text", {{0.5f, 0.5f}, {0.f, 0.f}, place.size}, 30, key);
  caption.object().GetComponent<engine::ui::RectTransform>()->Stretch();
  return child.AddComponent<engine::ui::Button>();
}

// A centred box on the dimmed screen; each panel has its own, so either can show alone.
engine::Object& Box(engine::Object& root, std::string_view name) {
  engine::Object& box = Element(root, name, {{0.5f, 0.5f}, {0.f, 0.f}, kBoxSize});
  box.AddComponent<engine::ui::Image>().color = kBox;
  return box;
}

}  // namespace

// An installed localizer answers for each key. Without one, the countdown's prefix has a built-in
// English text and any other key comes back unchanged, which keeps the screen readable.
std::string RemoveAdsUI::Localize(std::string_view key) {
  if (Localizer()) return Localizer()(key);
  if (key == "Orva.TimeLeft") return "Time left: ";
  return std::string(key);
}

void RemoveAdsUI::SetLocalizer(std::function<std::string(std::string_view)> localizer) {
  Localizer() = std::move(localizer);
}

// Expects a bare root object and adds the canvas and the screen component to it. The handles
// stored in `ui` are what the other methods work through, so a part left out here is skipped
// there.
void RemoveAdsUI::Build(engine::Object& root) {
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
  canvas.referenceResolution = kReference;
  canvas.screenMatchMode = engine::ui::ScreenMatchMode::Expand;
  canvas.sortingOrder = kScreenSortingOrder;
  auto& ui = root.AddComponent<RemoveAdsUI>();
  // The dimming takes the pointer, so nothing of the screen under it reacts while the offer is up.
  engine::Object& dimming = root.world().CreateObject("Dimming", &root.transform());
  dimming.AddComponent<engine::ui::RectTransform>().Stretch();
  dimming.AddComponent<engine::ui::Image>().color = kDimming;

  // The offer: the title, the three periods of the ladder with their markers, watch and close.
  engine::Object& offer = Box(root, "RemoveAdsPanel");
  ui.removeAdsPanel = offer;
  AddLabel(offer, "Title", {{0.5f, 1.f}, {0.f, -70.f}, {kBoxSize.x - 60.f, 90.f}}, 34, "Orva.RemoveAdsOffer");
  // The periods and their markers share these columns. Labels 180 wide on columns 220 apart leave
  // 40 between neighbours.
  const float columns[] = {-220.f, 0.f, 220.f};
  ui.removeAdsTimeAText =
      AddLabel(offer, "RemoveAdsTimeAText", {{0.5f, 0.5f}, {columns[0], 10.f}, {180.f, 70.f}}, 56);
  ui.removeAdsTimeBText =
      AddLabel(offer, "RemoveAdsTimeBText", {{0.5f, 0.5f}, {columns[1], 10.f}, {180.f, 70.f}}, 56);
  ui.removeAdsTimeCText =
      AddLabel(offer, "RemoveAdsTimeCText", {{0.5f, 0.5f}, {columns[2], 10.f}, {180.f, 70.f}}, 56);
  // The marker under each period: green for the period a video gives now.
  ui.pointA = AddLabel(offer, "PointA", {{0.5f, 0.5f}, {columns[0], -50.f}, {180.f, 40.f}}, 32, {}, "\u25CF");
  ui.pointB = AddLabel(offer, "PointB", {{0.5f, 0.5f}, {columns[1], -50.f}, {180.f, 40.f}}, 32, {}, "\u25CF");
  ui.pointC = AddLabel(offer, "PointC", {{0.5f, 0.5f}, {columns[2], -50.f}, {180.f, 40.f}}, 32, {}, "\u25CF");
  const glm::vec2 buttonSize{260.f, 76.f};
  ui.watchBtn =
      AddButton(offer, "WatchBtn", {{0.5f, 0.f}, {-150.f, 80.f}, buttonSize}, "Orva.Watch", kWatchColour);
  ui.closeBtn =
      AddButton(offer, "CloseBtn", {{0.5f, 0.f}, {150.f, 80.f}, buttonSize}, "Common.Close", kCloseColour);

  // The running period: its countdown, the spinning star and OK.
  engine::Object& running = Box(root, "RemovedAdsPanel");
  ui.removedAdsPanel = running;
  ui.removedAdsLeftTimeText =
      AddLabel(running, "RemovedAdsLeftTimeText", {{0.5f, 0.5f}, {0.f, 40.f}, {kBoxSize.x - 60.f, 80.f}}, 44);
  ui.okBtn = AddButton(running, "OkBtn", {{0.5f, 0.f}, {0.f, 80.f}, buttonSize}, "Common.OK", kWatchColour);
  engine::Object& star = Element(running, "ADStar", {{0.5f, 1.f}, {0.f, -80.f}, {80.f, 80.f}});
  star.AddComponent<engine::ui::Image>().color = glm::vec4(1.f, 0.84f, 0.3f, 1.f);
  star.AddComponent<TweenRotation>().duration = kStarTurnSeconds;
  // Added once the tween is there and has its duration, because ADStarReset looks the tween up and
  // starts it when enabled.
  star.AddComponent<ADStarReset>();
  // The screen opens on the offer; the running period's box stays hidden until something activates
  // it.
  running.SetActive(false);
}

// The periods are read again each time the screen is enabled; with no Ads to ask, the labels keep
// the text they have. Handlers are added here and removed in OnDisable, so switching the screen
// off and on doesn't make one click count twice.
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

// Levels run from 1 to 3; any other value leaves the colours as they are. Level 2 matches index 1,
// so the second period and its marker turn green and the other two pairs grey. Both arrays must
// keep the same order.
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

// The seconds are stored before the routine starts, since it reads them from the field. A call
// during a running countdown replaces it and continues from the new value.
void RemoveAdsUI::UpdateRemovedAdsLeftTimeShow(int leftTimeSeconds) {
  removeAdsLeftTimeSeconds = leftTimeSeconds;
  // One countdown at a time: two would take two seconds off per second.
  StopRoutine(kCountdownRoutine);
  StartRoutine(kCountdownRoutine, IEStartUpdateRemoveAdsLeftTimeShow());
}

// Minutes and seconds, each padded to two digits: 65 gives "01:05", 600 gives "10:00" and 754
// gives "12:34". From 600 seconds on the minutes have two digits of their own and need no leading
// zero. They don't roll over into hours, so 3600 gives "60:00". Expects zero or more.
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

// Each pass shows the current value, waits a second and takes one off. Starting from 2 the text
// reads "00:02", then "00:01", then "00:00". A start value of zero or below ends the routine at
// once without touching the text.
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
    // Zero has to be handled inside the loop: the loop condition ends the routine before another
    // pass could show "00:00".
    if (removeAdsLeftTimeSeconds == 0) {
      MyRemoveAds::SetVideoRemovedAds(false);
      removeAdsTimeLeftString = "00:00";
      ShowLeftTime();
    }
  }
}

void RemoveAdsUI::OnClickWatchBtn() {
  MySound::PlayBtnSound();
  // Set before the video is asked for, so the placement already names this screen when the video
  // starts.
  GameData.RwdPlacement = AdPlacement::home_remove_ads;
  Ads* ads = HubAds();
  if (!ads) return;
  if (ads->HasRewardAd()) {
    ads->ShowRewardAd();
  } else {
    // No video is loaded: the player gets a notice, and the offer stays open for another try.
    ads->ShowVideoNotReadyUI();
  }
}

// Leaves without watching: asks for the banner again and removes the whole screen, both boxes
// included.
void RemoveAdsUI::OnClickCloseBtn() {
  MySound::PlayBtnSound();
  if (Ads* ads = HubAds()) ads->ShowBannerAd();
  world().Destroy(object());
}

void RemoveAdsUI::OnClickOkBtn() {
  MySound::PlayBtnSound();
  // Stopped before the screen is destroyed, so that no further tick works on its labels.
  StopRoutine(kCountdownRoutine);
  if (Ads* ads = HubAds()) ads->ShowBannerAd();
  world().Destroy(object());
}

// Each time the star is enabled it starts again from upright, wherever the last spin stopped.
void ADStarReset::OnEnable() {
  // glm::quat takes w first, so this is the identity rotation.
  transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  TweenRotation* spin = object().GetComponent<TweenRotation>();
  if (!spin) return;
  spin->from = glm::vec3(0.f);
  // A full turn about z. As an orientation -360 degrees equals 0, so the turn ends exactly where
  // it began, without a visible jump.
  spin->to = glm::vec3(0.f, 0.f, -360.f);
  spin->PlayFromStart();
}

}  // namespace game
