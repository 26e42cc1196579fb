#include "game/feedback/hc_tween_alpha.h"

#include "engine/core/log.h"

namespace game {

float HCTweenAlpha::GetAlpha() {
  engine::ui::Image* image = Sprite();
  return image ? image->color.a : 0.f;
}

void HCTweenAlpha::DoAwake() {
  if (!isChildAlpha) return;
  std::vector<engine::ui::Image*> images;
  std::vector<engine::ui::Text*> texts;
  object().GetComponentsInChildren(images);  // the object's own image comes first
  object().GetComponentsInChildren(texts);
  for (auto* image : images) childImages.emplace_back(*image);
  for (auto* text : texts) childTexts.emplace_back(*text);
}

void HCTweenAlpha::PlayForward() {
  Play(StartAlpha, EndAlpha);
}

void HCTweenAlpha::PlayReverse() {
  Play(EndAlpha, StartAlpha);
}

void HCTweenAlpha::StartValue() {
  float alpha = GetAlpha();
  StartAlpha = alpha;
  EndAlpha = alpha;
}

void HCTweenAlpha::Play(float from, float to) {
  if (!Sprite()) {
    engine::Log::Warningf("HCTweenAlpha {} no iamge, not alpha action", object().name());
    return;
  }
  PlayStyle(from, to);
}

void HCTweenAlpha::SetSpriteAlpha(float alpha) {
  if (engine::ui::Image* image = Sprite()) image->color.a = alpha;
}

engine::tween::TweenId HCTweenAlpha::FadeSprite(float to, engine::tween::TweenDef def) {
  engine::Ref<engine::ui::Image> image(Sprite());
  return Tweens().Alpha(
      engine::Ref<engine::Handled>(image), [image] { return image->color; },
      [image](const glm::vec4& c) { image->color = c; }, to, std::move(def));
}

void HCTweenAlpha::FollowFirstImage() {
  if (!isChildAlpha || childImages.empty()) return;
  engine::ui::Image* first = childImages.front().get();
  if (!first) return;
  float alpha = first->color.a;
  for (std::size_t i = 1; i < childImages.size(); ++i)
    if (engine::ui::Image* image = childImages[i].get()) image->color.a = alpha;
  for (auto& ref : childTexts)
    if (engine::ui::Text* text = ref.get()) text->color.a = alpha;
}

void HCTweenAlpha::Once(const float& from, const float& to) {
  engine::Ref<HCTweenAlpha> self(*this);
  SetSpriteAlpha(from);
  auto leg = Leg(durtion);
  leg.onUpdate = [self] { self->FollowFirstImage(); };
  leg.onComplete = [self] { self->RaiseOnComplete(); };
  FadeSprite(to, std::move(leg));
}

void HCTweenAlpha::Repeatedly(const float& from, const float& to) {
  engine::Ref<HCTweenAlpha> self(*this);
  SetSpriteAlpha(from);
  auto there = Leg(durtion);
  there.onUpdate = [self] { self->FollowFirstImage(); };
  there.onComplete = [self, from] { self->FadeSprite(from, self->Leg(self->durtion)); };  // back, and stop
  FadeSprite(to, std::move(there));
}

void HCTweenAlpha::Loop(const float& from, const float& to) {
  engine::Ref<HCTweenAlpha> self(*this);
  SetSpriteAlpha(from);
  auto leg = Leg(durtion);
  leg.onUpdate = [self] { self->FollowFirstImage(); };
  leg.onComplete = [self, from, to] { self->Loop(from, to); };
  // Towards the EndAlpha field whatever the direction: in reverse this holds EndAlpha.
  FadeSprite(EndAlpha, std::move(leg));
}

void HCTweenAlpha::PingPong(const float& from, const float& to) {
  engine::Ref<HCTweenAlpha> self(*this);
  auto leg = Leg(durtion);
  leg.onUpdate = [self] { self->FollowFirstImage(); };
  leg.onComplete = [self, from, to] { self->PingPong(to, from); };
  FadeSprite(to, std::move(leg));  // from the current alpha
}

}  // namespace game
