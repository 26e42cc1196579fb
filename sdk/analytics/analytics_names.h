#pragma once
// The naming rules of analytics events, parameters and user properties, as the hosted analytics
// services enforce them, so that what the game logs here would be accepted there too.
//
// - Names: 1 to 40 characters (user properties: 24) of ASCII letters, digits and '_', starting
//   with a letter; the prefixes "firebase_", "google_" and "ga_" are reserved.
// - Event names the service records by itself ("first_open", "session_start", ...) are reserved.
// - At most 25 parameters per event; string values up to 100 bytes (user property values: 36),
//   longer ones are cut at a character boundary.
#include <cstddef>
#include <string>
#include <string_view>

namespace sdk::analytics {

inline constexpr std::size_t kMaxEventNameLength = 40;
inline constexpr std::size_t kMaxParameterNameLength = 40;
inline constexpr std::size_t kMaxUserPropertyNameLength = 24;
inline constexpr std::size_t kMaxParameters = 25;
inline constexpr std::size_t kMaxParameterValueBytes = 100;
inline constexpr std::size_t kMaxUserPropertyValueBytes = 36;

// Why a name is refused, or empty when it is acceptable.
std::string EventNameProblem(std::string_view name);
std::string ParameterNameProblem(std::string_view name);
std::string UserPropertyNameProblem(std::string_view name);

// `value` cut to at most `maxBytes` without splitting a UTF-8 sequence.
std::string_view TruncateUtf8(std::string_view value, std::size_t maxBytes);

}  // namespace sdk::analytics
