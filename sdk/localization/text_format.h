#pragma once
// Filling a text's numbered placeholders: "PASS LEVEL ({0}/12) !" with "3" gives
// "PASS LEVEL (3/12) !". Translations may put the placeholders in any order; "{{" and "}}" stand
// for literal braces. A placeholder without an argument stays as written, so a missing number is
// visible rather than silently dropped.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::localization {

std::string FormatText(std::string_view pattern, std::span<const std::string> arguments);

// The placeholder numbers a text uses, ascending, each once ("{1} of {0}" gives 0, 1).
std::vector<int> Placeholders(std::string_view pattern);

}  // namespace sdk::localization
