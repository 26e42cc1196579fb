#pragma once
// Remote configuration as the game sees it: defaults set by the game, a fetch of the server's
// values, their activation as a separate step, and typed reads that tell where a value came from.
// Implemented by HttpRemoteConfig and NullRemoteConfig.
//
// Threading: main thread only. Every callback runs later on the main thread, from
// engine::MainThreadQueue::Drain(), never from inside the call that caused it.
// Lifetime: destroying the service drops its callbacks that have not run yet and cancels a fetch.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk::analytics {

enum class ValueSource {
  Static,   // the key is neither fetched nor defaulted: empty text, 0, false
  Default,  // the game's default
  Remote,   // an activated value from the server
};
std::string_view ValueSourceName(ValueSource source);

// One value, kept as text as the server sent it and converted on reading.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  const std::string& AsString() const { return text_; }
  // The text as a decimal integer; 0 when it is not one or leaves the 64-bit range (TryLong tells).
  std::int64_t AsLong() const { return TryLong().value_or(0); }
  std::optional<std::int64_t> TryLong() const;
  // The text as a number; 0 when it is not one.
  double AsDouble() const { return TryDouble().value_or(0.0); }
  std::optional<double> TryDouble() const;
  // True for "1", "true", "t", "yes", "y" and "on" in any case; false for anything else.
  bool AsBool() const;
  ValueSource Source() const { return source_; }

 private:
  std::string text_;
  ValueSource source_ = ValueSource::Static;
};

using DefaultValue = std::variant<std::string, std::int64_t, double, bool>;
using ConfigDefaults = std::map<std::string, DefaultValue, std::less<>>;

enum class FetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Error, Throttled };
// How a fetch call ended, as a task would: completed, failed, or given up by the caller.
enum class FetchOutcome { Completed, Faulted, Cancelled };
std::string_view FetchStatusName(FetchStatus status);
std::string_view FetchFailureReasonName(FetchFailureReason reason);
std::string_view FetchOutcomeName(FetchOutcome outcome);

struct FetchInfo {
  FetchStatus lastFetchStatus = FetchStatus::NoFetchYet;
  FetchFailureReason lastFailureReason = FetchFailureReason::None;
  std::chrono::system_clock::time_point fetchTime{};         // of the last successful fetch
  std::chrono::system_clock::time_point throttledEndTime{};  // fetches fail at once until then
};

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  // Replaces the defaults; `onDone` runs once they serve.
  virtual void SetDefaults(ConfigDefaults defaults, std::function<void()> onDone = {}) = 0;
  // Fetches the server's values without activating them. Values fetched less than `cacheExpiration`
  // ago are kept without asking the server (zero: always ask). A fetch while one is in flight waits
  // for it and shares its outcome.
  virtual void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onDone = {}) = 0;
  // Makes the fetched values the ones read; `onDone` gets false when there was nothing new to activate.
  virtual void Activate(std::function<void(bool activated)> onDone = {}) = 0;
  // Cancels a fetch in flight: its callbacks get Cancelled and its answer is ignored.
  virtual void CancelFetch() = 0;

  virtual ConfigValue GetValue(std::string_view key) const = 0;
  // Every key that has a default or an activated value, in order.
  virtual std::vector<std::string> Keys() const = 0;
  virtual FetchInfo Info() const = 0;
};

// Defaults only: every fetch fails, so the game runs on its defaults. For builds without the service.
class NullRemoteConfig final : public RemoteConfig {
 public:
  NullRemoteConfig();
  ~NullRemoteConfig() override;
  void SetDefaults(ConfigDefaults defaults, std::function<void()> onDone = {}) override;
  void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onDone = {}) override;
  void Activate(std::function<void(bool activated)> onDone = {}) override;
  void CancelFetch() override {}
  ConfigValue GetValue(std::string_view key) const override;
  std::vector<std::string> Keys() const override;
  FetchInfo Info() const override { return info_; }

 private:
  std::map<std::string, std::string, std::less<>> defaults_;
  FetchInfo info_;
  std::shared_ptr<bool> alive_;
};

// The text a default is kept as: integers in decimal, numbers in their shortest exact form,
// booleans as "true"/"false".
std::string DefaultText(const DefaultValue& value);

}  // namespace sdk::analytics
