/*
 * Turns events and user properties into JSON lines and queues them on a JsonLinesFile. LogEvent
 * and SetUserProperty take the same path: they stop if collection is off, check the name, read the
 * clock once, get the session from SessionAt, then serialize and append. A refused name costs one
 * warning through WarnOnce and writes nothing. Both calls move lastActivity_ forward, so either
 * kind of line keeps a session going.
 */
#include "sdk/analytics/file_analytics.h"

#include "engine/core/log.h"
#include "sdk/analytics/analytics_names.h"

#include <fmt/format.h>

#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

namespace sdk::analytics {
namespace {

using Json = nlohmann::json;

std::int64_t MillisecondsSinceEpoch(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// ISO 8601 in UTC to the millisecond: 2026-12-25T14:12:00.123Z.
std::string Timestamp(std::chrono::system_clock::time_point time) {
  std::int64_t ms = MillisecondsSinceEpoch(time);
  // Splits the count into whole seconds and a remainder: 1766671920123 gives 1766671920 for
  // gmtime_r and 123 for the fraction.
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                     utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms % 1000);
}

// Invalid UTF-8 (a value read from a broken file, say) becomes U+FFFD rather than an exception.
std::string Dump(const Json& line) {
  // An indent of -1 keeps the object on one line, and newlines inside strings are escaped, which
  // JsonLinesFile requires of its lines.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// path_ reads def_ rather than the moved-from parameter; this works because def_ is declared
// before path_.
FileAnalytics::FileAnalytics(FileAnalyticsDef def)
    : def_(std::move(def)), path_(def_.folder / "events.jsonl") {
  file_ = std::make_unique<JsonLinesFile>(JsonLinesFileDef{.file = path_,
                                                           .label = "analytics log",
                                                           .maxFileBytes = def_.maxFileBytes,
                                                           .keptFiles = def_.keptFiles});
}

std::chrono::system_clock::time_point FileAnalytics::Now() const {
  return def_.clock ? def_.clock() : std::chrono::system_clock::now();
}

// A start of 0 means no session yet. The gap is measured from the last line, not from the
// session's start: with a 30 minute timeout, lines at 10:00, 10:29 and 10:58 share one session,
// and one at 11:29 starts another. A gap of exactly the timeout, or a clock set back, keeps the
// session.
std::int64_t FileAnalytics::SessionAt(std::chrono::system_clock::time_point now) {
  if (sessionStartMs_ == 0 || now - lastActivity_ > def_.sessionTimeout) {
    sessionStartMs_ = MillisecondsSinceEpoch(now);
  }
  lastActivity_ = now;
  return sessionStartMs_;
}

void FileAnalytics::WarnOnce(std::string_view what, std::string_view name, const std::string& problem) {
  // The kind is part of the key, so an event and a user property of the same name are each
  // reported. The problem is not, so a second problem with the same name stays quiet.
  std::string key = fmt::format("{}:{}", what, name);
  if (!warned_.insert(key).second) return;
  const char* consequence = what == "parameter" ? "the parameter is dropped" : "it is dropped";
  engine::Log::Warningf("analytics: {} \"{}\" is refused because {}; {}", what, name, problem, consequence);
}

void FileAnalytics::LogEvent(std::string_view name, std::vector<Parameter> parameters) {
  if (!collecting_) return;
  if (auto problem = EventNameProblem(name); !problem.empty()) {
    WarnOnce("event", name, problem);
    return;
  }
  Json params = Json::object();
  for (auto& parameter : parameters) {
    // Counts the parameters accepted so far: refused ones take no place, and a repeated name
    // overwrites its earlier value instead of adding one.
    if (params.size() == kMaxParameters) {
      if (warned_.insert(fmt::format("too many:{}", name)).second) {
        engine::Log::Warningf(
            "analytics: event \"{}\" has more than {} parameters; the ones past the limit are dropped", name,
            kMaxParameters);
      }
      break;
    }
    if (auto problem = ParameterNameProblem(parameter.name); !problem.empty()) {
      WarnOnce("parameter", parameter.name, problem);
      continue;
    }
    if (auto* text = std::get_if<std::string>(&parameter.value)) {
      params[parameter.name] = std::string(TruncateUtf8(*text, kMaxParameterValueBytes));
    } else if (auto* integer = std::get_if<std::int64_t>(&parameter.value)) {
      params[parameter.name] = *integer;
    } else if (double real = std::get<double>(parameter.value); std::isfinite(real)) {
      params[parameter.name] = real;
    } else {
      // JSON has no way to write NaN or infinity, so the parameter is left out while the event is
      // still logged.
      WarnOnce("parameter", parameter.name, "its value is not a finite number");
    }
  }
  // One reading serves both fields, so the first line of a session has a time equal to its session
  // value.
  auto now = Now();
  Json line = {{"time", Timestamp(now)}, {"session", SessionAt(now)}, {"event", name}, {"params", params}};
  file_->Append(Dump(line));
}

void FileAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  if (!collecting_) return;
  if (auto problem = UserPropertyNameProblem(name); !problem.empty()) {
    WarnOnce("user property", name, problem);
    return;
  }
  auto now = Now();
  Json line = {{"time", Timestamp(now)}, {"session", SessionAt(now)}, {"userProperty", name}};
  line["value"] =
      value.empty() ? Json(nullptr) : Json(std::string(TruncateUtf8(value, kMaxUserPropertyValueBytes)));
  file_->Append(Dump(line));
}

}  // namespace sdk::analytics
