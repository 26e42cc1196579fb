/*
 * Turns configuration text into typed values, gives enum values their names, and serves
 * configuration from defaults alone. SetDefaults flattens each typed default to text, GetValue
 * hands that text out, and parsing waits until the reader asks for a type. Fetch and Activate
 * leave the values as they are and only report that nothing arrived. Callbacks pass through
 * PostGuarded, which ties them to the lifetime of the service.
 */
#include "sdk/analytics/remote_config.h"

#include "engine/core/main_thread.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>

namespace sdk::analytics {
namespace {

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// Posts `call` unless the owner of `alive` is gone by the time it runs.
void PostGuarded(const std::shared_ptr<bool>& alive, std::function<void()> call) {
  if (!call) return;
  // The queue holds only a weak pointer, so destroying the service expires it. A shared copy would
  // keep the flag alive and let the callback run afterwards.
  engine::MainThreadQueue::Post([alive = std::weak_ptr<bool>(alive), call = std::move(call)] {
    if (!alive.expired()) call();
  });
}

}  // namespace

std::optional<std::int64_t> ConfigValue::TryLong() const {
  std::int64_t value = 0;
  const char* end = text_.data() + text_.size();
  auto [stop, error] = std::from_chars(text_.data(), end, value);
  // The whole text has to be consumed: "12" gives 12, while "12px" stops at 'p' and gives nothing.
  // A leading space or '+' fails too, and so does "9223372036854775808", one past the largest
  // value.
  if (error != std::errc() || stop != end || text_.empty()) return std::nullopt;
  return value;
}

std::optional<double> ConfigValue::TryDouble() const {
  double value = 0;
  const char* end = text_.data() + text_.size();
  // from_chars ignores the locale, so the decimal separator is a point on every machine; "1e3"
  // reads as 1000.
  auto [stop, error] = std::from_chars(text_.data(), end, value);
  if (error != std::errc() || stop != end || text_.empty()) return std::nullopt;
  return value;
}

bool ConfigValue::AsBool() const {
  static constexpr std::array<std::string_view, 6> kTrue = {"1", "true", "t", "yes", "y", "on"};
  auto lowered = Lowered(text_);
  return std::find(kTrue.begin(), kTrue.end(), lowered) != kTrue.end();
}

std::string_view ValueSourceName(ValueSource source) {
  switch (source) {
    case ValueSource::Static:
      return "Static";
    case ValueSource::Default:
      return "Default";
    case ValueSource::Remote:
      return "Remote";
  }
  return "?";
}

std::string_view FetchStatusName(FetchStatus status) {
  switch (status) {
    case FetchStatus::NoFetchYet:
      return "NoFetchYet";
    case FetchStatus::Success:
      return "Success";
    case FetchStatus::Failure:
      return "Failure";
    case FetchStatus::Pending:
      return "Pending";
  }
  return "?";
}

std::string_view FetchFailureReasonName(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::None:
      return "None";
    case FetchFailureReason::Error:
      return "Error";
    case FetchFailureReason::Throttled:
      return "Throttled";
  }
  return "?";
}

std::string_view FetchOutcomeName(FetchOutcome outcome) {
  switch (outcome) {
    case FetchOutcome::Completed:
      return "Completed";
    case FetchOutcome::Faulted:
      return "Faulted";
    case FetchOutcome::Cancelled:
      return "Cancelled";
  }
  return "?";
}

std::string DefaultText(const DefaultValue& value) {
  if (auto* text = std::get_if<std::string>(&value)) return *text;
  if (auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  if (auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  // Double is the one alternative left here, so std::get finds it.
  return fmt::format("{}", std::get<double>(value));
}

NullRemoteConfig::NullRemoteConfig() : alive_(std::make_shared<bool>(true)) {}
NullRemoteConfig::~NullRemoteConfig() = default;

void NullRemoteConfig::SetDefaults(ConfigDefaults defaults, std::function<void()> onDone) {
  // Keys missing from the new set must stop serving, so the old ones go first.
  defaults_.clear();
  for (const auto& [key, value] : defaults) defaults_.emplace(key, DefaultText(value));
  PostGuarded(alive_, std::move(onDone));
}

void NullRemoteConfig::Fetch(std::chrono::seconds, std::function<void(FetchOutcome)> onDone) {
  // The status changes before the callback is queued, so Info() already shows the failure when
  // Fetch returns.
  info_.lastFetchStatus = FetchStatus::Failure;
  info_.lastFailureReason = FetchFailureReason::Error;
  if (onDone) PostGuarded(alive_, [onDone = std::move(onDone)] { onDone(FetchOutcome::Faulted); });
}

void NullRemoteConfig::Activate(std::function<void(bool)> onDone) {
  if (onDone) PostGuarded(alive_, [onDone = std::move(onDone)] { onDone(false); });
}

ConfigValue NullRemoteConfig::GetValue(std::string_view key) const {
  auto found = defaults_.find(key);
  // An unknown key gives empty text with source Static, which tells it apart from a default that
  // is itself empty.
  if (found == defaults_.end()) return {};
  return {found->second, ValueSource::Default};
}

std::vector<std::string> NullRemoteConfig::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : defaults_) keys.push_back(key);
  return keys;
}

}  // namespace sdk::analytics
