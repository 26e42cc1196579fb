/*
 * Builds and runs a button that shows promoted icons one after another. ShowMyIconAd raises
 * showIconAd and starts a single routine; each turn of it takes an icon from MyAds, fills the
 * image and label, scales the button up and hides it again after a wait. A click, or a turn that
 * finds no icon or no button, ends in HideMyIconAd, which clears the flag, the routine and the
 * tween together.
 */
#include "game/services/my_icon_ad.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/rect_transform.h"
#include "game/services/my_ads.h"

namespace game {
namespace {

constexpr std::string_view kRoutine = "StartShowIconAD";

void SetButtonShown(const engine::Ref<engine::ui::Button>& button, bool shown) {
  if (engine::ui::Button* b = button.get()) b->object().SetActive(shown);
}

}  // namespace

MyIconAD& MyIconAD::Build(engine::Object& parent) {
  engine::World& world = parent.world();
  engine::Object& root = world.CreateObject("MyIconAD", &parent.transform());
  root.SetActive(false);  // its creation binds the button: the references are set first
  // The height is the button's 160 plus the 30 of the name label.
  root.AddComponent<engine::ui::RectTransform>().sizeDelta = {160.f, 190.f};
  engine::Object& button = world.CreateObject("IconAdBtn", &root.transform());
  button.AddComponent<engine::ui::RectTransform>().sizeDelta = {160.f, 160.f};
  auto& image = button.AddComponent<engine::ui::Image>();
  auto& press = button.AddComponent<engine::ui::Button>();
  engine::Object& name = world.CreateObject("Name", &button.transform());
  auto& nameRect = name.AddComponent<engine::ui::RectTransform>();
  nameRect.sizeDelta = {160.f, 30.f};
  nameRect.SetAnchoredPosition({0.f, -95.f});
  auto& label = name.AddComponent<engine::ui::Text>();
  label.raycastTarget = false;
  label.fontSize = 22;  // 12 pixels in the smallest window
  button.SetActive(false);

  auto& icon = root.AddComponent<MyIconAD>();
  icon.myIconAdBtn = press;
  icon.myIconAdImage = image;
  icon.myIconAdName = label;
  root.SetActive(true);
  return icon;
}

void MyIconAD::OnCreate() {
  if (engine::ui::Button* button = myIconAdBtn.get()) button->onClick.Add<&MyIconAD::OnClickIconAd>(*this);
}

void MyIconAD::ShowMyIconAd() {
  MyAds* ads = MyAds::OfHub();
  if (!ads || !ads->showIconAd || !ads->HasIconAd()) return;
  // Set before the routine starts, because its loop tests the flag ahead of the first icon.
  showIconAd = true;
  // The screens ask again at every Play, Back and No; the icons keep their one rhythm.
  if (RunningRoutines(kRoutine) == 0) StartRoutine(kRoutine, StartShowIconAD());
}

void MyIconAD::HideMyIconAd() {
  SetButtonShown(myIconAdBtn, false);
  showIconAd = false;
  StopRoutine(kRoutine);
  engine::tween::TweenRunner::Of(world()).Kill(pop_);
}

void MyIconAD::OnClickIconAd() {
  if (MyAds* ads = MyAds::OfHub()) engine::Application::OpenURL(ads->curIconAdStoreURL);
  HideMyIconAd();
}

engine::Routine MyIconAD::StartShowIconAD() {
  while (showIconAd) {
    // Fetched again on each turn: the hub's adverts or the button may have gone during the wait.
    MyAds* ads = MyAds::OfHub();
    engine::ui::Button* button = myIconAdBtn.get();
    if (!ads || !ads->HasIconAd() || !button) {
      HideMyIconAd();
      co_return;
    }
    engine::Object& shown = button->object();
    // The pop starts from zero scale. The previous turn left the button hidden, so the reset is
    // not seen.
    shown.transform().SetLocalScale(glm::vec3(0.f));
    const std::optional<PromoSprite> sprite = ads->GetCurIconSprite();
    if (!sprite) {  // an icon that cannot be read is skipped: the next one comes a frame later
      // The wait gives control back; a run of unreadable icons would otherwise keep looping inside
      // one frame.
      co_await engine::NextFrame{};
      continue;
    }
    if (engine::ui::Image* image = myIconAdImage.get()) {
      image->sprite = sprite->name;
      image->spriteSize = sprite->size();
    }
    if (engine::ui::Text* name = myIconAdName.get()) name->SetText(ads->curIconAdName);
    shown.SetActive(true);
    auto& tweens = engine::tween::TweenRunner::Of(world());
    // The earlier pop is ended first, so that two tweens never drive the same scale.
    tweens.Kill(pop_);
    engine::tween::TweenDef pop;
    pop.duration = kPopSeconds;
    pop.ease = engine::tween::Ease::OutQuad;
    pop.link = engine::Ref<engine::Handled>(this);
    pop_ = tweens.LocalScale(shown, glm::vec3(1.f), pop);
    // The wait begins together with the pop: of its 4 s the icon grows for 0.3 s and stands at
    // full size for about 3.7 s.
    co_await engine::WaitForSeconds(kShowSeconds);
    SetButtonShown(myIconAdBtn, false);
  }
}

}  // namespace game
