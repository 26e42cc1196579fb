#include "game/frontend/languages.h"

#include <array>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "game/options/language_option.h"
#include "sdk/localization/language_names.h"
#include "sdk/localization/localization.h"

namespace game {
namespace {

constexpr std::string_view kTable = "Localization";

// The game's values are the positions of the localisation service's names.
static_assert(sdk::localization::kLanguageNames.size() == kLanguageCount);
static_assert(sdk::localization::kLanguageNames[int(Languages::ChineseSimplified)] == "ChineseSimplified");
static_assert(sdk::localization::kLanguageNames[int(Languages::German)] == "German");

bool IsPanelOnly(Languages language) {
  return language == Languages::Persian || language == Languages::Uzbek;
}

}  // namespace

std::string_view LanguageName(Languages language) {
  int value = int(language);
  if (value < 0 || value >= kLanguageCount) return {};
  return sdk::localization::kLanguageNames[std::size_t(value)];
}

Languages LanguageFromSystem(std::string_view systemLanguage) {
  auto index = sdk::localization::LanguageIndex(systemLanguage);
  if (!index) return Languages::English;
  auto language = Languages(*index);
  return IsPanelOnly(language) ? Languages::English : language;
}

namespace {

// The language the player chose in an earlier run, if one was stored and is still a language of the
// game; a stored name that is not one is logged and the system's language decides.
std::optional<Languages> StoredLanguage() {
  const std::string name = StoredLanguageName();
  if (name.empty()) return std::nullopt;
  if (auto index = sdk::localization::LanguageIndex(name)) return Languages(*index);
  engine::Log::Warningf("options: stored language '{}' is not one of the game's; using the system's", name);
  return std::nullopt;
}

}  // namespace

Languages ApplyStartUpLanguage() {
  auto& localization = sdk::localization::Get();
  localization.LoadTable(kTable);
  Languages language = StoredLanguage().value_or(LanguageFromSystem(engine::Application::SystemLanguage()));
  localization.SetLanguage(LanguageName(language));
  return language;
}

}  // namespace game
