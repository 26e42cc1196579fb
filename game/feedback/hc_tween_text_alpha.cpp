/*
 * Gives the alpha fade its text-specific steps: finding the text, reading and writing its alpha,
 * and starting a tween on its colour. Lookups through FindText log an error when there is no text,
 * while SetTargetAlpha looks quietly and does nothing.
 */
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

void HCTweenTextAlpha::StartValue() {
  engine::ui::Text* t = FindText();
  if (!t) {
    engine::Log::Error(kCheckAlphaSetting);
    return;
  }
  // Both ends take the current alpha, so at 0.5 a fade runs from 0.5 to 0.5 until one end is
  // changed.
  StartAlpha = t->color.a;
  EndAlpha = t->color.a;
}

bool HCTweenTextAlpha::HasTarget() {
  return FindText() != nullptr;
}

void HCTweenTextAlpha::SetTargetAlpha(float alpha) {
  if (engine::ui::Text* t = Cached(text)) t->color.a = alpha;
}

void HCTweenTextAlpha::FadeTarget(float to, engine::tween::TweenDef def) {
  // Both callbacks hold this one handle, so the whole fade reads and writes the text found here.
  engine::Ref<engine::ui::Text> target(Cached(text));
  Tweens().Alpha(
      engine::Ref<engine::Handled>(target), [target] { return target->color; },
      [target](const glm::vec4& c) { target->color = c; }, to, std::move(def));
}

}  // namespace game
