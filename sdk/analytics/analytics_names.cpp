/*
 * Checks names against fixed rules and shortens text to a byte limit. The three public checks
 * share one routine and differ in the length limit they pass; the event check then also searches a
 * list of reserved names. The answer is a phrase saying what is wrong, and an empty string means
 * the name passes.
 */
#include "sdk/analytics/analytics_names.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>

namespace sdk::analytics {
namespace {

constexpr std::array<std::string_view, 3> kReservedPrefixes = {"firebase_", "google_", "ga_"};

// Events the service logs by itself; a game may not log them.
constexpr std::array<std::string_view, 27> kReservedEvents = {
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_update",
    "app_upgrade",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "first_open",
    "first_visit",
    "in_app_purchase",
    "notification_dismiss",
    "os_update",
    "screen_view",
    "session_start",
};

// Plain range tests do not depend on the locale, and the bytes of a multi-byte UTF-8 character
// match none of them.
bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameCharacter(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// The first rule broken is the one reported. The empty test has to precede front(), which is
// undefined on an empty view. Prefixes compare case-sensitively: "ga_x" is refused, "GA_x" passes.
std::string NameProblem(std::string_view name, std::size_t maxLength) {
  if (name.empty()) return "it is empty";
  if (name.size() > maxLength) return fmt::format("it is longer than {} characters", maxLength);
  if (!IsAsciiLetter(name.front())) return "it does not start with a letter";
  if (!std::all_of(name.begin(), name.end(), IsNameCharacter)) {
    return "it holds a character other than a letter, a digit or '_'";
  }
  for (auto prefix : kReservedPrefixes) {
    if (name.starts_with(prefix)) return fmt::format("the prefix \"{}\" is reserved", prefix);
  }
  return {};
}

}  // namespace

std::string EventNameProblem(std::string_view name) {
  auto problem = NameProblem(name, kMaxEventNameLength);
  if (!problem.empty()) return problem;
  // Only the whole name counts: "error" is refused, "error_shown" passes.
  if (std::find(kReservedEvents.begin(), kReservedEvents.end(), name) != kReservedEvents.end()) {
    return "the service logs this event by itself";
  }
  return {};
}

std::string ParameterNameProblem(std::string_view name) {
  return NameProblem(name, kMaxParameterNameLength);
}

std::string UserPropertyNameProblem(std::string_view name) {
  return NameProblem(name, kMaxUserPropertyNameLength);
}

// The result is a view into the caller's bytes and lives no longer than they do. With "a€" (61 E2
// 82 AC) and maxBytes 3, end steps back from AC over 82 to E2, leaving "a".
std::string_view TruncateUtf8(std::string_view value, std::size_t maxBytes) {
  if (value.size() <= maxBytes) return value;
  std::size_t end = maxBytes;
  // Step back over continuation bytes (10xxxxxx) so the cut falls before a sequence's first byte.
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  return value.substr(0, end);
}

}  // namespace sdk::analytics
