#include "game/feedback/hc_tween_text_alpha.h"

#include "engine/core/log.h"

namespace game {

namespace {
// "The object lacks the Text component, please check it."
constexpr const char* kNoText = "物体上缺少Text组件，请检查！";
// "Please check the component's transparency setting."
constexpr const char* kCheckAlphaSetting = "请检查组件的透明度设置！";
}  // namespace

engine::ui::Text* HCTweenTextAlpha::FindText() {
  engine::ui::Text* found = Cached(text);
  if (!found) engine::Log::Errorf("{} ({})", kNoText, object().name());
  return found;
}

float HCTweenTextAlpha::GetAlpha() {
  engine::ui::Text* t = FindText();
  return t ? t->color.a : 0.f;
}

void HCTweenTextAlpha::PlayForward() {
  Play(StartAlpha, EndAlpha);
}

void HCTweenTextAlpha::PlayReverse() {
  Play(EndAlpha, StartAlpha);
}

void HCTweenTextAlpha::StartValue() {
  engine::ui::Text* t = FindText();
  if (!t) {
    engine::Log::Error(kCheckAlphaSetting);
    return;
  }
  StartAlpha = t->color.a;
  EndAlpha = t->color.a;
}

void HCTweenTextAlpha::Play(float from, float to) {
  if (!FindText()) return;
  PlayStyle(from, to);
}

void HCTweenTextAlpha::SetTextAlpha(float alpha) {
  if (engine::ui::Text* t = Cached(text)) t->color.a = alpha;
}

void HCTweenTextAlpha::FadeText(float to, engine::tween::TweenDef def) {
  engine::Ref<engine::ui::Text> target(Cached(text));
  Tweens().Alpha(
      engine::Ref<engine::Handled>(target), [target] { return target->color; },
      [target](const glm::vec4& c) { target->color = c; }, to, std::move(def));
}

void HCTweenTextAlpha::Once(const float& from, const float& to) {
  engine::Ref<HCTweenTextAlpha> self(*this);
  SetTextAlpha(from);
  auto leg = Leg(durtion);
  leg.onComplete = [self] { self->RaiseOnComplete(); };
  FadeText(to, std::move(leg));
}

void HCTweenTextAlpha::Repeatedly(const float& from, const float& to) {
  engine::Ref<HCTweenTextAlpha> self(*this);
  SetTextAlpha(from);
  auto there = Leg(durtion);
  there.onComplete = [self, from] { self->FadeText(from, self->Leg(self->durtion)); };  // back, and stop
  FadeText(to, std::move(there));
}

void HCTweenTextAlpha::Loop(const float& from, const float& to) {
  engine::Ref<HCTweenTextAlpha> self(*this);
  SetTextAlpha(from);
  auto leg = Leg(durtion);
  leg.onComplete = [self, from, to] { self->Loop(from, to); };
  FadeText(EndAlpha, std::move(leg));  // the EndAlpha field whatever the direction
}

void HCTweenTextAlpha::PingPong(const float& from, const float& to) {
  engine::Ref<HCTweenTextAlpha> self(*this);
  auto leg = Leg(durtion);
  leg.onComplete = [self, from, to] { self->PingPong(to, from); };
  FadeText(to, std::move(leg));  // from the current alpha
}

}  // namespace game
