#pragma once
// The eighteen language names the localisation table has columns for, in the game's order. A
// language is named by one of these everywhere (table header, current language, events).
#include <array>
#include <optional>
#include <string_view>

namespace sdk::localization {

inline constexpr std::string_view kEnglish = "English";

inline constexpr std::array<std::string_view, 18> kLanguageNames{
    "English",    "Russian",    "Spanish",   "Turkish",           "Arabic",
    "French",     "Indonesian", "Ukrainian", "Vietnamese",        "Thai",
    "Portuguese", "Japanese",   "Korean",    "ChineseSimplified", "ChineseTraditional",
    "Persian",    "Uzbek",      "German"};

// The position of `name` in kLanguageNames (exact, case-sensitive), or nothing.
constexpr std::optional<int> LanguageIndex(std::string_view name) {
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i)
    if (kLanguageNames[i] == name) return int(i);
  return std::nullopt;
}

}  // namespace sdk::localization
