#pragma once
// LanguageManager: a scene component with MyLanguage's start-up steps; each time its scene loads it
// reads the localisation table and puts the system language's choice in force again (overriding a
// panel choice made earlier in the run), remembering it in settingLanguage.
#include "engine/core/component.h"
#include "game/frontend/languages.h"

namespace game {

class LanguageManager : public engine::Component {
 public:
  using Languages = game::Languages;
  Languages settingLanguage = Languages::English;

 protected:
  void OnCreate() override { settingLanguage = ApplyStartUpLanguage(); }
};

}  // namespace game
