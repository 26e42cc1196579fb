// Fuzzes the date readers of the service layer: a web response's Date header (with and without a
// numeric zone) and the round-trip form kept in the stores. What parses must format and parse
// back to the same time.
#include "game/services/date_time.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace std::chrono;

// Both text forms write four-digit years only.
bool Writable(game::DateTime time) {
  const year_month_day date{floor<days>(time)};
  return int(date.year()) >= 0 && int(date.year()) <= 9999;
}

void CheckHttp(std::string_view text, bool zoneOffset) {
  const auto time = game::ParseHttpDate(text, zoneOffset);
  if (!time || !Writable(*time)) return;
  const auto again = game::ParseHttpDate(game::FormatHttpDate(*time), false);
  if (!again || *again != *time) std::abort();
}

void CheckRoundTrip(std::string_view text) {
  const auto time = game::ParseRoundTrip(text);
  if (!time || !Writable(*time)) return;
  const auto again = game::ParseRoundTrip(game::FormatRoundTrip(*time));
  if (!again || *again != *time) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckHttp(text, false);
  CheckHttp(text, true);
  CheckRoundTrip(text);
  return 0;
}
