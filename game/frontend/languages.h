#pragma once
// The game's eighteen interface languages as the language panel and the start-up components know
// them (values 0-17, named as the localisation table's columns), and the choice of a start-up
// language from the platform's system language. Which language is in force lives in the
// localisation service, not here.
#include <optional>
#include <string_view>

namespace game {

enum class Languages {
  English = 0,
  Russian = 1,
  Spanish = 2,
  Turkish = 3,
  Arabic = 4,
  French = 5,
  Indonesian = 6,
  Ukrainian = 7,
  Vietnamese = 8,
  Thai = 9,
  Portuguese = 10,
  Japanese = 11,
  Korean = 12,
  ChineseSimplified = 13,
  ChineseTraditional = 14,
  Persian = 15,
  Uzbek = 16,
  German = 17,
};
inline constexpr int kLanguageCount = 18;

// The name handed to the localisation service ("ChineseSimplified"); "" for a value outside 0-17.
std::string_view LanguageName(Languages language);

// The start-up language for a system language name of engine::Application::SystemLanguage():
// the game's language of that name, except Persian and Uzbek (chosen on the panel only) and the
// generic "Chinese" (neither script), which give English, as every name not in the list does.
Languages LanguageFromSystem(std::string_view systemLanguage);

// Reads the table "Localization", sets the stored choice of an earlier run (or else the system
// language's choice) in the localisation service and returns it: the start-up steps of MyLanguage
// and LanguageManager.
Languages ApplyStartUpLanguage();

}  // namespace game
