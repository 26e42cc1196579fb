/*
 * Converts between DateTime and the two text forms by fixed character positions. Parsing first
 * checks length and separators, then reads the digit fields, then has Compose validate the
 * calendar date and clock and subtract the zone offset, so results are in UTC; any failure gives
 * an empty optional. Formatting splits the time into a day and a clock within that day.
 */
#include "game/services/date_time.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>

namespace game {
namespace {

using namespace std::chrono;

// Starts at Sunday because the index is matched against weekday::c_encoding(), which counts Sunday
// as 0.
constexpr std::array<std::string_view, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads exactly `count` decimal digits at `pos`.
bool Digits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
  // Short text is refused here, before any character is read; signs and spaces fail the digit test
  // below.
  if (pos + count > text.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

int IndexOf(std::string_view name, auto const& names) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  return -1;
}

// Takes the clock as written and returns UTC: 10:00 with an offset of +02:00 gives 08:00. An
// impossible date such as 30 February is refused, and so is a leap second written as 60.
std::optional<DateTime> Compose(int y, int mo, int d, int h, int mi, int s, minutes offset = minutes{0}) {
  const year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return DateTime{sys_days{date}} + hours{h} + minutes{mi} + seconds{s} - offset;
}

// "+hh:mm", "+hhmm" (or '-'), the whole of `zone`.
std::optional<minutes> ParseOffset(std::string_view zone) {
  if (zone.size() != 6 && zone.size() != 5) return std::nullopt;
  if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
  int h = 0, m = 0;
  // The minutes start at index 4 in "+05:30" and at index 3 in "+0530".
  const std::size_t minutesAt = zone.size() == 6 ? 4 : 3;
  if (zone.size() == 6 && zone[3] != ':') return std::nullopt;
  if (!Digits(zone, 1, 2, h) || !Digits(zone, minutesAt, 2, m) || h > 14 || m > 59) return std::nullopt;
  const minutes offset{h * 60 + m};
  // The sign covers hours and minutes together: "-05:30" gives -330 minutes.
  return zone[0] == '-' ? -offset : offset;
}

}  // namespace

std::optional<DateTime> ParseHttpDate(std::string_view text, bool zoneOffset) {
  // "Wed, 23 Dec 2026 09:26:07 " is 26 characters; the zone follows.
  if (text.size() < 27 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
      text[19] != ':' || text[22] != ':' || text[25] != ' ')
    return std::nullopt;
  const int dayName = IndexOf(text.substr(0, 3), kDays);
  const int month = IndexOf(text.substr(8, 3), kMonths);
  int d = 0, y = 0, h = 0, mi = 0, s = 0;
  if (dayName < 0 || month < 0 || !Digits(text, 5, 2, d) || !Digits(text, 12, 4, y) ||
      !Digits(text, 17, 2, h) || !Digits(text, 20, 2, mi) || !Digits(text, 23, 2, s))
    return std::nullopt;
  // Takes everything to the end of the text, so trailing characters make the zone fail.
  const std::string_view zone = text.substr(26);
  minutes offset{0};
  if (zoneOffset) {
    auto parsed = ParseOffset(zone);
    if (!parsed) return std::nullopt;
    offset = *parsed;
  } else if (zone != "GMT") {
    return std::nullopt;
  }
  auto time = Compose(y, month + 1, d, h, mi, s, offset);
  if (!time) return std::nullopt;
  // The weekday must be the date's own.
  const weekday actual{floor<days>(*time + offset)};
  // Adding the offset back compares the day in the written zone: "Thu, 24 Dec 2026 01:00:00
  // +02:00" is still Wednesday in UTC.
  if (actual.c_encoding() != unsigned(dayName)) return std::nullopt;
  return time;
}

std::string FormatHttpDate(DateTime time) {
  // Floor keeps the clock part non-negative for times before 1970 too.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  // Drops the fraction instead of rounding: 7.9 seconds prints as 07.
  const hh_mm_ss clock{floor<seconds>(time - day)};
  return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", kDays[weekday{day}.c_encoding()],
                     unsigned(date.day()), kMonths[unsigned(date.month()) - 1], int(date.year()),
                     clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

std::string FormatRoundTrip(DateTime time) {
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  // The clock keeps microseconds, six digits; the factor of ten below fills the seventh, so a
  // quarter second, 250000, prints as 2500000.
  const hh_mm_ss clock{time - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", int(date.year()), unsigned(date.month()),
                     unsigned(date.day()), clock.hours().count(), clock.minutes().count(),
                     clock.seconds().count(), clock.subseconds().count() * 10);
}

std::optional<DateTime> ParseRoundTrip(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss.fffffff then Z or +hh:mm
  if (text.size() < 28 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.')
    return std::nullopt;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ticks = 0;
  if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) ||
      !Digits(text, 11, 2, h) || !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s) ||
      !Digits(text, 20, 7, ticks))
    return std::nullopt;
  const std::string_view zone = text.substr(27);
  minutes offset{0};
  if (zone != "Z") {
    // The length test shuts out "+hhmm", which ParseOffset alone would take.
    auto parsed = zone.size() == 6 ? ParseOffset(zone) : std::nullopt;
    if (!parsed) return std::nullopt;
    offset = *parsed;
  }
  if (mo < 1 || mo > 12) return std::nullopt;
  auto time = Compose(y, mo, d, h, mi, s, offset);
  if (!time) return std::nullopt;
  // The seventh digit is below a microsecond and is dropped: .1234567 becomes 123456 microseconds.
  return *time + microseconds{ticks / 10};
}

}  // namespace game
