#include "game/services/my_loading.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/audio/my_sound.h"
#include "game/services/ads.h"
#include "game/services/orva.h"

namespace game {
namespace {

Ads* HubAds() {
  Orva* hub = Orva::Instance.get();
  return hub ? hub->ads() : nullptr;
}

void SetOn(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* object = o.get()) object->SetActive(on);
}

}  // namespace

void MyLoading::OnCreate() {
  if (engine::ui::Button* open = ageTipsBtn.get()) open->onClick.Add<&MyLoading::OnClickAgeTipsBtn>(*this);
  if (engine::ui::Button* close = closeAgeTipsUIBtn.get())
    close->onClick.Add<&MyLoading::OnClickCloseAgeTipsUIBtn>(*this);
}

void MyLoading::OnEnable() {
  if (Orva* hub = Orva::Instance.get()) hub->isLoading = true;
  finished_ = false;
  StartRoutine("WaitLoadingStart", WaitLoadingStart());
  if (Ads* ads = HubAds()) {
    ads->bannerNeedShow = false;
    ads->InitServices();  // only the run's first call starts the services
  }
}

engine::Routine MyLoading::WaitLoadingStart() {
  SetOn(ageTipsUI, false);
  shouldEnterGame = true;
  timer_ = 0.f;
  if (engine::ui::Slider* bar = loadingSlider.get()) bar->SetValue(0.f);
  loadingTime = Orva::IsChinaVersion() ? kChinaLoadingSeconds : kLoadingSeconds;
  while (!barFull()) {
    // A wait of 0.02 s lasts whole frames (two at 60 per second), so the timer takes the game time
    // that really passed: the bar fills in its loadingTime, not in 100 waits' worth of frames.
    const double before = engine::Time::time();
    co_await engine::WaitForSeconds(kStepSeconds);
    timer_ += float(engine::Time::time() - before);
    if (engine::ui::Slider* bar = loadingSlider.get())
      bar->SetValue(std::clamp(timer_ / loadingTime, 0.f, 1.f));
  }
  TryFinish();
}

bool MyLoading::barFull() const {
  // Without a bar the timer alone says when the screen has run its time.
  if (const engine::ui::Slider* bar = loadingSlider.get()) return bar->value() >= 1.f;
  return timer_ >= loadingTime;
}

void MyLoading::OnClickAgeTipsBtn() {
  MySound::PlayBtnSound();
  SetOn(ageTipsUI, true);
  shouldEnterGame = false;
}

void MyLoading::OnClickCloseAgeTipsUIBtn() {
  MySound::PlayBtnSound();
  SetOn(ageTipsUI, false);
  shouldEnterGame = true;
  if (barFull()) TryFinish();
}

void MyLoading::TryFinish() {
  if (finished_ || !shouldEnterGame) return;
  finished_ = true;
  object().SetActive(false);
  if (Ads* ads = HubAds()) ads->ShowBannerAd();
  if (Orva* hub = Orva::Instance.get()) hub->isLoading = false;
  OnLoadingFinished.Raise();
}

}  // namespace game
