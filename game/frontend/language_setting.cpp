/*
 * Wires the language buttons to their handlers and keeps the highlight in step with the choice. A
 * press runs its handler, which calls Choose; that puts the language in force through
 * ChooseLanguage and then repaints the buttons. Wiring and painting both find buttons through
 * ButtonOf, so its array decides which button stands for which language.
 */
#include "game/frontend/language_setting.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/audio/sound_manager.h"
#include "game/frontend/my_language.h"
#include "sdk/localization/localization.h"

namespace game {
namespace {

// An unset button or one without an Image is passed over, so the rest of the panel is still
// painted.
void Paint(const LanguageSetting::ButtonRef& button, const glm::vec4& color) {
  if (!button) return;
  if (auto* image = button->object().GetComponent<engine::ui::Image>()) image->color = color;
}

}  // namespace

LanguageSetting::ButtonRef* LanguageSetting::ButtonOf(Languages language) {
  // A button's index must equal its language's value: Thai is 9, so thailandBtn sits at index 9. A
  // new language needs an entry here too, because std::array fills a missing one with null and
  // OnCreate and Highlight dereference the result.
  std::array<ButtonRef*, kLanguageCount> buttons{
      &englishBtn,    &russianBtn,    &spanishBtn,    &turkishBtn,  &arabicBtn,     &frenchBtn,
      &indonesianBtn, &ukrainianBtn,  &vietnameseBtn, &thailandBtn, &portugueseBtn, &japaneseBtn,
      &koreanBtn,     &chineseSimBtn, &chineseTraBtn, &persianBtn,  &uzbekBtn,      &germanBtn};
  int value = int(language);
  return value >= 0 && value < kLanguageCount ? buttons[std::size_t(value)] : nullptr;
}

void LanguageSetting::OnCreate() {
  // The panel's own order, which is not the order of the values.
  struct Wiring {
    Languages language;
    void (LanguageSetting::*handler)();
  };
  const Wiring wirings[] = {
      {Languages::English, &LanguageSetting::OnClickEnglishBtn},
      {Languages::Persian, &LanguageSetting::OnClickPersianBtn},
      {Languages::Russian, &LanguageSetting::OnClickRussianBtn},
      {Languages::Spanish, &LanguageSetting::OnClickSpanishBtn},
      {Languages::Uzbek, &LanguageSetting::OnClickUzbekBtn},
      {Languages::Turkish, &LanguageSetting::OnClickTurkishBtn},
      {Languages::Arabic, &LanguageSetting::OnClickArabicBtn},
      {Languages::French, &LanguageSetting::OnClickFrenchBtn},
      {Languages::Indonesian, &LanguageSetting::OnClickIndonesianBtn},
      {Languages::Ukrainian, &LanguageSetting::OnClickUkrainianBtn},
      {Languages::Vietnamese, &LanguageSetting::OnClickVietnameseBtn},
      {Languages::Thai, &LanguageSetting::OnClickThailandBtn},
      {Languages::Portuguese, &LanguageSetting::OnClickPortugueseBtn},
      {Languages::Japanese, &LanguageSetting::OnClickJapaneseBtn},
      {Languages::Korean, &LanguageSetting::OnClickKoreanBtn},
      {Languages::ChineseSimplified, &LanguageSetting::OnClickChineseSimBtn},
      {Languages::ChineseTraditional, &LanguageSetting::OnClickChineseTraBtn},
      {Languages::German, &LanguageSetting::OnClickGermanBtn},
  };
  engine::Ref<LanguageSetting> self(*this);
  for (const Wiring& wiring : wirings) {
    // ButtonOf cannot give null here, since each wiring names a value of the enum; the reference
    // it points to may still be empty.
    ButtonRef& button = *ButtonOf(wiring.language);
    if (!button) {
      engine::Log::Warningf(
          "language panel {}: the {} button is not set; that language cannot be chosen here", object().name(),
          LanguageName(wiring.language));
      continue;
    }
    button->onClick.Add([self, handler = wiring.handler] {
      // The panel does not own the buttons, so each press checks that the panel is still there.
      if (LanguageSetting* panel = self.get()) (panel->*handler)();
    });
  }
}

void LanguageSetting::OnEnable() {
  MyLanguage* hubLanguage = HubLanguage();
  // Read again at each opening, because ChooseLanguage can change the hub's language from
  // elsewhere. Without a hub language, -1 leaves no button highlighted.
  Highlight(hubLanguage ? int(hubLanguage->curLanguage) : -1);
}

void LanguageSetting::Choose(Languages language) {
  SoundManager::PlayBtnSound();
  ChooseLanguage(language);
  Highlight(int(language));
}

void LanguageSetting::Highlight(int selected) {
  // Repainting all the buttons first clears the earlier highlight without having to remember which
  // one it was.
  for (int value = 0; value < kLanguageCount; ++value) Paint(*ButtonOf(Languages(value)), defaultColor);
  if (ButtonRef* button = ButtonOf(Languages(selected))) Paint(*button, selectedColor);
}

}  // namespace game
