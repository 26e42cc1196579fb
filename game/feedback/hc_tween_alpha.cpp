/*
 * Applies the shared fade to an image and lets the images and texts below it follow. DoAwake
 * collects the followers once; during a first leg the tween changes the object's own image, and
 * AfterFirstLegUpdate copies that alpha to the rest.
 */
#include "game/feedback/hc_tween_alpha.h"

#include "engine/core/log.h"

namespace game {

float HCTweenAlpha::GetAlpha() {
  engine::ui::Image* image = Sprite();
  return image ? image->color.a : 0.f;
}

void HCTweenAlpha::DoAwake() {
  // isChildAlpha has to be set before creation: switched on later, it finds both lists empty and
  // nothing follows.
  if (!isChildAlpha) return;
  std::vector<engine::ui::Image*> images;
  std::vector<engine::ui::Text*> texts;
  object().GetComponentsInChildren(images);  // the object's own image comes first
  object().GetComponentsInChildren(texts);
  for (auto* image : images) childImages.emplace_back(*image);
  for (auto* text : texts) childTexts.emplace_back(*text);
}

void HCTweenAlpha::StartValue() {
  // Fills both ends, so after a reset the fade changes nothing until one end is edited.
  float alpha = GetAlpha();
  StartAlpha = alpha;
  EndAlpha = alpha;
}

bool HCTweenAlpha::HasTarget() {
  if (Sprite()) return true;
  engine::Log::Warningf("HCTweenAlpha {} no iamge, not alpha action", object().name());
  return false;
}

void HCTweenAlpha::SetTargetAlpha(float alpha) {
  if (engine::ui::Image* image = Sprite()) image->color.a = alpha;
}

void HCTweenAlpha::FadeTarget(float to, engine::tween::TweenDef def) {
  // The tween is linked to the image and ends with it, which is why the callbacks use the
  // reference without a null test.
  engine::Ref<engine::ui::Image> image(Sprite());
  Tweens().Alpha(
      engine::Ref<engine::Handled>(image), [image] { return image->color; },
      [image](const glm::vec4& c) { image->color = c; }, to, std::move(def));
}

void HCTweenAlpha::AfterFirstLegUpdate() {
  if (!isChildAlpha || childImages.empty()) return;
  engine::ui::Image* first = childImages.front().get();
  if (!first) return;
  float alpha = first->color.a;
  // Entry 0 is the source, so copying starts at 1. The alpha is copied, not scaled: at 0.3, a
  // child that had 0.8 also gets 0.3.
  for (std::size_t i = 1; i < childImages.size(); ++i)
    if (engine::ui::Image* image = childImages[i].get()) image->color.a = alpha;
  for (auto& ref : childTexts)
    if (engine::ui::Text* text = ref.get()) text->color.a = alpha;
}

}  // namespace game
