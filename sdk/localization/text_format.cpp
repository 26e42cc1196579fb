/*
 * Scans a pattern from left to right for doubled braces and numbered placeholders. Substitution
 * and number listing share the same two helpers, so they agree on what a placeholder is. Inserted
 * arguments are not scanned again, so "{1}" inside an argument stays literal.
 */
#include "sdk/localization/text_format.h"

#include <algorithm>
#include <optional>

namespace sdk::localization {
namespace {

// A placeholder "{digits}" at `pos`: its number and length, or nothing.
struct Placeholder {
  int number;
  std::size_t length;
};

std::optional<Placeholder> PlaceholderAt(std::string_view text, std::size_t pos) {
  if (text[pos] != '{') return std::nullopt;
  std::size_t end = pos + 1;
  int number = 0;
  // At most three digits are read, which bounds the number at 999. "{1234}" stops at the 4, finds
  // no closing brace and is not a placeholder.
  while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - pos <= 3) {
    number = number * 10 + (text[end] - '0');
    ++end;
  }
  if (end == pos + 1 || end >= text.size() || text[end] != '}') return std::nullopt;
  return Placeholder{number, end - pos + 1};
}

bool IsDoubled(std::string_view text, std::size_t pos, char brace) {
  return text[pos] == brace && pos + 1 < text.size() && text[pos + 1] == brace;
}

}  // namespace

std::string FormatText(std::string_view pattern, std::span<const std::string> arguments) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t pos = 0; pos < pattern.size();) {
    // Doubled braces are tested first, so "{{0}}" gives "{0}" and not an argument in braces.
    if (IsDoubled(pattern, pos, '{') || IsDoubled(pattern, pos, '}')) {
      out.push_back(pattern[pos]);
      pos += 2;
      continue;
    }
    auto placeholder = PlaceholderAt(pattern, pos);
    if (placeholder && std::size_t(placeholder->number) < arguments.size()) {
      out.append(arguments[std::size_t(placeholder->number)]);
      pos += placeholder->length;
      continue;
    }
    // A placeholder without an argument is copied whole; otherwise one byte is copied, which keeps
    // multi-byte characters intact.
    std::size_t length = placeholder ? placeholder->length : 1;
    out.append(pattern.substr(pos, length));
    pos += length;
  }
  return out;
}

std::vector<int> Placeholders(std::string_view pattern) {
  std::vector<int> numbers;
  for (std::size_t pos = 0; pos < pattern.size();) {
    if (IsDoubled(pattern, pos, '{') || IsDoubled(pattern, pos, '}')) {
      pos += 2;
      continue;
    }
    if (auto placeholder = PlaceholderAt(pattern, pos)) {
      numbers.push_back(placeholder->number);
      pos += placeholder->length;
      continue;
    }
    ++pos;
  }
  std::sort(numbers.begin(), numbers.end());
  // unique drops only adjacent repeats, hence the sort before it.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace sdk::localization
