#pragma once
// The service layer's date-time values: microseconds on the system clock, so that the minimum
// date-time (0001-01-01) and spans across it stay representable, plus the two text forms it reads
// and writes: HTTP dates ("Wed, 23 Dec 2026 09:26:07 GMT") and the round-trip form
// ("2026-12-23T09:26:07.0000000Z").
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace game {

using DateTime = std::chrono::sys_time<std::chrono::microseconds>;
using TimeSpan = std::chrono::microseconds;

inline constexpr DateTime kMinDateTime{std::chrono::sys_days{std::chrono::year{1} / 1 / 1}};

// "ddd, dd MMM yyyy HH:mm:ss GMT" (an RFC 7231 date) or, with `zoneOffset`, the same with a
// numeric zone ("+00:00" or "+0000") in place of GMT. Day and month names in English; the weekday
// must match the date. Nothing else is accepted.
std::optional<DateTime> ParseHttpDate(std::string_view text, bool zoneOffset);
std::string FormatHttpDate(DateTime time);

// The round-trip form: seven fraction digits, "Z" (or a "+hh:mm" offset when parsing).
std::string FormatRoundTrip(DateTime time);
std::optional<DateTime> ParseRoundTrip(std::string_view text);

}  // namespace game
