#pragma once
// The language the player chose, stored in the settings by its name in the localisation table
// ("German"), so the next start opens in it instead of the system's language.
#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view kLanguageKey = "Language";

// The stored name; empty when the player never chose one.
std::string StoredLanguageName();
void StoreLanguageName(std::string_view name);

}  // namespace game
