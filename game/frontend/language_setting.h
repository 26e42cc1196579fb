#pragma once
// LanguageSetting: the language panel. Eighteen buttons, one per language; a press puts that
// language in force for the rest of the run, tells the hub's MyLanguage and highlights the button.
// Opening the panel highlights the hub's current language. The buttons' Images (on the buttons'
// own objects) carry the highlight; the panel owns neither buttons nor images.
#include <array>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"
#include "game/frontend/languages.h"

namespace game {

class LanguageSetting : public engine::Component {
 public:
  using ButtonRef = engine::Ref<engine::ui::Button>;
  glm::vec4 selectedColor{1.f, 0.78f, 0.2f, 1.f};  // scene setting
  glm::vec4 defaultColor{1.f, 1.f, 1.f, 1.f};      // scene setting
  ButtonRef englishBtn, russianBtn, spanishBtn, turkishBtn, arabicBtn, frenchBtn, indonesianBtn, ukrainianBtn,
      vietnameseBtn, thailandBtn, portugueseBtn, japaneseBtn, koreanBtn, chineseSimBtn, chineseTraBtn,
      persianBtn, uzbekBtn, germanBtn;

  void OnClickEnglishBtn() { Choose(Languages::English); }
  void OnClickRussianBtn() { Choose(Languages::Russian); }
  void OnClickSpanishBtn() { Choose(Languages::Spanish); }
  void OnClickTurkishBtn() { Choose(Languages::Turkish); }
  void OnClickArabicBtn() { Choose(Languages::Arabic); }
  void OnClickFrenchBtn() { Choose(Languages::French); }
  void OnClickIndonesianBtn() { Choose(Languages::Indonesian); }
  void OnClickUkrainianBtn() { Choose(Languages::Ukrainian); }
  void OnClickVietnameseBtn() { Choose(Languages::Vietnamese); }
  void OnClickThailandBtn() { Choose(Languages::Thai); }
  void OnClickPortugueseBtn() { Choose(Languages::Portuguese); }
  void OnClickJapaneseBtn() { Choose(Languages::Japanese); }
  void OnClickKoreanBtn() { Choose(Languages::Korean); }
  void OnClickChineseSimBtn() { Choose(Languages::ChineseSimplified); }
  void OnClickChineseTraBtn() { Choose(Languages::ChineseTraditional); }
  void OnClickPersianBtn() { Choose(Languages::Persian); }
  void OnClickUzbekBtn() { Choose(Languages::Uzbek); }
  void OnClickGermanBtn() { Choose(Languages::German); }

  // The button of a language (null for a value outside 0-17).
  ButtonRef* ButtonOf(Languages language);

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void Choose(Languages language);
  // Every button in defaultColor, then `selected`'s (if any) in selectedColor.
  void Highlight(int selected);
};

}  // namespace game
