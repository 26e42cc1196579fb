#pragma once
// The analytics service as the game sees it: events with parameters, user properties, collection
// on or off and the session timeout. Implemented by FileAnalytics (JSON lines in the data folder) and
// by NullAnalytics. What the events mean is the game's; the names they may carry are checked here.
//
// Threading: main thread only. No call waits for a disk; delivery is the implementation's business.
// Lifetime: values are copied; nothing passed in is kept by reference.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk::analytics {

// Names the real service predefines and that the game uses.
inline constexpr std::string_view kEventLevelStart = "level_start";
inline constexpr std::string_view kEventLevelEnd = "level_end";
inline constexpr std::string_view kEventEarnVirtualCurrency = "earn_virtual_currency";
inline constexpr std::string_view kEventSpendVirtualCurrency = "spend_virtual_currency";
inline constexpr std::string_view kUserPropertySignUpMethod = "sign_up_method";

using ParameterValue = std::variant<std::string, std::int64_t, double>;

struct Parameter {
  std::string name;
  ParameterValue value;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  // Off: events and properties are dropped until it is turned on again. On by default.
  virtual void SetCollectionEnabled(bool enabled) = 0;
  // A gap of more than `timeout` (real time) between two events starts a new session.
  virtual void SetSessionTimeout(std::chrono::seconds timeout) = 0;
  // An event whose name breaks the naming rules (analytics_names.h) is dropped with a warning; a
  // parameter that breaks them is dropped and the event kept.
  virtual void LogEvent(std::string_view name, std::vector<Parameter> parameters = {}) = 0;
  // An empty value clears the property.
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

// Drops everything: builds and runs without analytics.
class NullAnalytics final : public Analytics {
 public:
  void SetCollectionEnabled(bool) override {}
  void SetSessionTimeout(std::chrono::seconds) override {}
  void LogEvent(std::string_view, std::vector<Parameter> = {}) override {}
  void SetUserProperty(std::string_view, std::string_view) override {}
};

}  // namespace sdk::analytics
