/*
 * Shows a video advert in a landscape or portrait panel and opens its store page when the trailer
 * is clicked. Build creates both panels hidden, fills in the references and then activates the
 * root, so that OnCreate can subscribe to the buttons and players. ShowMyVideoAd copies the
 * current advert from MyAds into the matching panel and starts a delayed routine that reveals it.
 * Closing or a playback error cancels that routine and hides both panels; an error also makes
 * MyAds discard the video.
 */
#include "game/services/my_video_ad.h"

#include <glm/vec4.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/services/my_ads.h"

namespace game {
namespace {

constexpr std::string_view kRoutine = "ShowVideoPanel";

constexpr glm::vec4 kCloseColour{0.55f, 0.12f, 0.1f, 1.f};

// The container of a panel: the parent of its trailer button.
engine::Object* Container(const engine::Ref<engine::ui::Button>& button) {
  // The container is reached through its button, so no separate reference to it is kept. With the
  // button unset, destroyed or without a parent the result is null: SetShown then does nothing and
  // IsShown answers false.
  engine::ui::Button* b = button.get();
  if (!b || !b->transform().parent()) return nullptr;
  return &b->transform().parent()->object();
}

void SetShown(const engine::Ref<engine::ui::Button>& button, bool shown) {
  if (engine::Object* container = Container(button)) container->SetActive(shown);
}

bool IsShown(const engine::Ref<engine::ui::Button>& button) {
  const engine::Object* container = Container(button);
  return container && container->activeSelf();
}

engine::Object& AddElement(engine::Object& parent, std::string_view name, glm::vec2 size, glm::vec2 at) {
  engine::Object& child = parent.world().CreateObject(name, &parent.transform());
  auto& rect = child.AddComponent<engine::ui::RectTransform>();
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(at);
  return child;
}

engine::ui::Text& AddText(engine::Object& parent, std::string_view name, glm::vec2 size, glm::vec2 at,
                          int fontSize) {
  auto& text = AddElement(parent, name, size, at).AddComponent<engine::ui::Text>();
  text.raycastTarget = false;
  text.fontSize = fontSize;
  return text;
}

// The parts of one freshly built panel, as plain pointers that serve only until Build has copied
// them into the component's references.
struct Panel {
  engine::ui::Button* trailer;
  engine::ui::Button* close;
  VideoPlayer* player;
  engine::ui::Text* name;
  engine::ui::Text* title;
};

// One panel: the trailer fills a 16:9 (landscape) or 9:16 (portrait) frame, the texts sit under it
// and the close button beside its top right corner. The panel is shown scaled down while its texts
// are drawn at the interface's size, so their boxes are tall enough for that down to 0.4.
Panel BuildPanel(engine::Object& root, std::string_view prefix, glm::vec2 frame) {
  const std::string p(prefix);
  // The extra 200 of height leaves room for the texts. In landscape the container is 680 by 560
  // and spans y −280 to 280; the trailer, raised by 60, spans −120 to 240, which leaves 40 above
  // it and 160 below.
  engine::Object& container = AddElement(root, p + "Ad", frame + glm::vec2(40.f, 200.f), {0.f, 0.f});
  container.AddComponent<engine::ui::Image>().color = {0.f, 0.f, 0.f, 0.8f};
  engine::Object& trailer = AddElement(container, p + "AdBtn", frame, {0.f, 60.f});
  auto& picture = trailer.AddComponent<engine::ui::Image>();
  auto& press = trailer.AddComponent<engine::ui::Button>();
  auto& player = trailer.AddComponent<VideoPlayer>();
  player.targetImage = picture;
  // In landscape the button is centred at (376, 244) and spans x 340 to 412 and y 208 to 280, so
  // its left and top edges meet the container's right and top edges.
  engine::Object& close = AddElement(container, "Close" + p + "AdBtn", {72.f, 72.f},
                                     {frame.x / 2.f + 56.f, frame.y / 2.f + 64.f});
  // A dark plate under a white cross: the trailer's picture behind it is often light.
  close.AddComponent<engine::ui::Image>().color = kCloseColour;
  auto& closePress = close.AddComponent<engine::ui::Button>();
  AddText(close, "Text", {72.f, 72.f}, {0.f, 0.f}, 28).SetText("X");
  // The bottom edge of the trailer, −120 in landscape. The name is then centred at −160 (−196 to
  // −124) and the title at −236 (−272 to −200), so the two 72-high boxes keep a gap of 4 and end 8
  // above the container's edge.
  const float below = 60.f - frame.y / 2.f;
  auto& name = AddText(container, p + "AdName", {frame.x, 72.f}, {0.f, below - 40.f}, 28);
  auto& title = AddText(container, p + "AdTitle", {frame.x, 72.f}, {0.f, below - 116.f}, 24);
  container.SetActive(false);
  return {&press, &closePress, &player, &name, &title};
}

}  // namespace

MyVideoAD& MyVideoAD::Build(engine::Object& parent) {
  engine::Object& root = parent.world().CreateObject("MyVideoAD", &parent.transform());
  root.SetActive(false);  // its creation binds the buttons and players: the references are set first
  root.AddComponent<engine::ui::RectTransform>().Stretch();
  const Panel hp = BuildPanel(root, "HP", {640.f, 360.f});
  const Panel sp = BuildPanel(root, "SP", {270.f, 480.f});
  auto& ad = root.AddComponent<MyVideoAD>();
  ad.HPAdBtn = hp.trailer, ad.CloseHPAdBtn = hp.close, ad.HPAdVideoPlayer = hp.player;
  ad.HPAdNameText = hp.name, ad.HPAdTitleText = hp.title;
  ad.SPAdBtn = sp.trailer, ad.CloseSPAdBtn = sp.close, ad.SPAdVideoPlayer = sp.player;
  ad.SPAdNameText = sp.name, ad.SPAdTitleText = sp.title;
  root.SetActive(true);
  return ad;
}

void MyVideoAD::OnCreate() {
  // An unset reference is skipped without a message, so if this ran before Build had filled the
  // fields, the buttons would do nothing and playback errors would go unnoticed.
  if (HPAdBtn) HPAdBtn->onClick.Add<&MyVideoAD::OnClickHPAd>(*this);
  if (CloseHPAdBtn) CloseHPAdBtn->onClick.Add<&MyVideoAD::HideMyVideoAd>(*this);
  if (SPAdBtn) SPAdBtn->onClick.Add<&MyVideoAD::OnClickSPAd>(*this);
  if (CloseSPAdBtn) CloseSPAdBtn->onClick.Add<&MyVideoAD::HideMyVideoAd>(*this);
  if (HPAdVideoPlayer) HPAdVideoPlayer->errorReceived.Add<&MyVideoAD::OnHPAdVideoError>(*this);
  if (SPAdVideoPlayer) SPAdVideoPlayer->errorReceived.Add<&MyVideoAD::OnSPAdVideoError>(*this);
}

void MyVideoAD::ShowMyVideoAd() {
  MyAds* ads = MyAds::OfHub();
  if (!ads || !ads->showVideoAd || !ads->HasVideoAd()) return;
  // Read once and handed to the routine, so the panel revealed after the delay is the one filled
  // here even if MyAds changes orientation meanwhile.
  const bool landscape = ads->isHPAd;
  VideoPlayer* player = (landscape ? HPAdVideoPlayer : SPAdVideoPlayer).get();
  if (player) player->url = ads->curVideoPlayerURL;
  if (engine::ui::Text* name = (landscape ? HPAdNameText : SPAdNameText).get())
    name->SetText(ads->curVideoAdName);
  if (engine::ui::Text* title = (landscape ? HPAdTitleText : SPAdTitleText).get())
    title->SetText(ads->curVideoAdTitle);
  // A newer show replaces one still waiting.
  StopRoutine(kRoutine);
  // Started under a name so that HideMyVideoAd or a newer show can stop it during the delay.
  StartRoutine(kRoutine, ShowVideoPanel(landscape));
}

engine::Routine MyVideoAD::ShowVideoPanel(bool landscape) {
  co_await engine::WaitForSeconds(kShowDelaySeconds);
  // The other orientation may still be up from an earlier advert.
  SetShown(landscape ? SPAdBtn : HPAdBtn, false);
  SetShown(landscape ? HPAdBtn : SPAdBtn, true);
}

void MyVideoAD::HideMyVideoAd() {
  // A show still waiting its half second must not bring the panel back (the exit dialog hides it).
  StopRoutine(kRoutine);
  // Both panels go, so a caller need not know which orientation is showing.
  SetShown(HPAdBtn, false);
  SetShown(SPAdBtn, false);
}

bool MyVideoAD::IsHPAdShown() const {
  return IsShown(HPAdBtn);
}
bool MyVideoAD::IsSPAdShown() const {
  return IsShown(SPAdBtn);
}

void MyVideoAD::OpenStorePage() {
  if (MyAds* ads = MyAds::OfHub()) engine::Application::OpenURL(ads->curVideoAdStoreURL);
}

void MyVideoAD::OnClickHPAd() {
  OpenStorePage();
  // Hides this panel alone and, unlike HideMyVideoAd, leaves a show that is still waiting to run.
  SetShown(HPAdBtn, false);
}

void MyVideoAD::OnClickSPAd() {
  OpenStorePage();
  SetShown(SPAdBtn, false);
}

// The handler receives no argument, so each player has its own to tell which one failed.
void MyVideoAD::OnHPAdVideoError() {
  OnVideoError(HPAdVideoPlayer);
}
void MyVideoAD::OnSPAdVideoError() {
  OnVideoError(SPAdVideoPlayer);
}

void MyVideoAD::OnVideoError(const engine::Ref<VideoPlayer>& player) {
  // Comes first and unconditionally, so the panel closes even when there is no MyAds to tell. An
  // error in either player closes both panels and cancels a waiting show.
  HideMyVideoAd();
  // The address comes from the player that failed, because by now MyAds may hold a different
  // current video.
  if (MyAds* ads = MyAds::OfHub(); ads && player) ads->DiscardVideo(player->url);
}

}  // namespace game
