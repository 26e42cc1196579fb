/*
 * Keeps three sets of values: defaults_, fetched_ from the last good document, and active_, which
 * GetValue prefers over the defaults. A fetch fills fetched_, and nothing changes for readers
 * until Activate copies it to active_. Fetch either answers at once from the throttle, the cache
 * or a missing address, or starts a request that ends in OnResponse. All these paths, and
 * CancelFetch, end in Finish, which posts the outcome to the calls gathered in waiting_. Callbacks
 * go through Post, so they run later from the main thread queue.
 */
#include "sdk/analytics/http_remote_config.h"

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/storage/settings.h"
#include "sdk/analytics/config_document.h"

#include <fmt/format.h>

#include <charconv>
#include <ctime>

namespace sdk::analytics {
namespace {

// Seconds of a Retry-After header given as a number (the date form is rare from config servers).
std::optional<std::chrono::seconds> RetryAfter(const engine::HttpResponse& response) {
  auto header = response.Header("Retry-After");
  if (!header) return std::nullopt;
  long long seconds = 0;
  // Parsing stops at the first character that is not a digit, so "120" and "120 s" both give 120.
  // A date starts with a letter and fails, which leaves the caller to use
  // throttleWithoutRetryAfter.
  auto [stop, error] = std::from_chars(header->data(), header->data() + header->size(), seconds);
  if (error != std::errc() || seconds < 0) return std::nullopt;
  return std::chrono::seconds(seconds);
}

std::string UtcText(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC", utc.tm_year + 1900, utc.tm_mon + 1,
                     utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(HttpRemoteConfigDef def) : def_(std::move(def)) {}

HttpRemoteConfig::~HttpRemoteConfig() {
  request_.Cancel();
}

std::chrono::system_clock::time_point HttpRemoteConfig::Now() const {
  return def_.clock ? def_.clock() : std::chrono::system_clock::now();
}

// Queued calls may capture this: the weak reference is tested just before the call, and a
// destroyed object's calls are dropped.
void HttpRemoteConfig::Post(std::function<void()> call) {
  engine::MainThreadQueue::Post([alive = std::weak_ptr<bool>(alive_), call = std::move(call)] {
    if (!alive.expired()) call();
  });
}

void HttpRemoteConfig::SetDefaults(ConfigDefaults defaults, std::function<void()> onDone) {
  // The new defaults replace the whole earlier set rather than merging with it; active values are
  // untouched.
  defaults_.clear();
  for (const auto& [key, value] : defaults) defaults_.emplace(key, DefaultText(value));
  if (onDone) Post(std::move(onDone));
}

void HttpRemoteConfig::Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onDone) {
  // Queued before any check, because Fail and Finish answer through waiting_; a call that returns
  // early below is answered the same way as one that waits for the server.
  waiting_.push_back(std::move(onDone));
  if (request_ && !request_.Done()) return;  // joins the fetch in flight

  auto now = Now();
  // Comes before the cache test, so a call during the wait fails even when the values fetched
  // earlier are still fresh.
  if (now < info_.throttledEndTime) {
    Fail(FetchFailureReason::Throttled,
         fmt::format("the server asked to wait until {}", UtcText(info_.throttledEndTime)));
    return;
  }
  // With an expiration of 3600 seconds, a fetch made 10 minutes ago answers without a request.
  // Zero skips the cache and asks the server. fetchedOnce_ is set by a successful fetch alone, so
  // failures do not count as cached values.
  if (fetchedOnce_ && cacheExpiration.count() > 0 && now - info_.fetchTime < cacheExpiration) {
    info_.lastFetchStatus = FetchStatus::Success;
    info_.lastFailureReason = FetchFailureReason::None;
    Finish(FetchOutcome::Completed);  // the values fetched earlier are fresh enough
    return;
  }
  std::string url = engine::Settings::GetString(def_.urlSetting);
  if (url.empty()) {
    Fail(FetchFailureReason::Error, fmt::format("setting {} holds no address", def_.urlSetting));
    return;
  }
  StartRequest(url);
}

void HttpRemoteConfig::StartRequest(const std::string& url) {
  // Must be copied before the status turns Pending, or a cancelled fetch would restore Pending.
  infoBeforeFetch_ = info_;
  info_.lastFetchStatus = FetchStatus::Pending;
  engine::HttpRequestDef request{.url = url,
                                 .headers = {{"Accept", "application/json"}},
                                 .connectTimeoutSeconds = def_.connectTimeoutSeconds,
                                 .totalTimeoutSeconds = def_.totalTimeoutSeconds,
                                 .maxBodyBytes = def_.maxDocumentBytes};
  // The url is captured by copy because the answer comes after StartRequest's reference may be
  // gone, and alive is tested before this is used.
  request_ = engine::Http::Get(std::move(request), [this, alive = std::weak_ptr<bool>(alive_),
                                                    url](const engine::HttpResponse& response) {
    if (alive.expired()) return;
    OnResponse(url, response);
  });
}

void HttpRemoteConfig::OnResponse(const std::string& url, const engine::HttpResponse& response) {
  // Tested before the general result, so that a 429 sets the throttle and is not reported as a
  // plain error. With "Retry-After: 120" fetches fail locally for two minutes.
  if (response.status == 429) {
    info_.throttledEndTime = Now() + RetryAfter(response).value_or(def_.throttleWithoutRetryAfter);
    Fail(FetchFailureReason::Throttled, fmt::format("{} answered 429 (too many requests); no fetch until {}",
                                                    url, UtcText(info_.throttledEndTime)));
    return;
  }
  if (response.result != engine::HttpResult::Success) {
    Fail(FetchFailureReason::Error, fmt::format("{} gave no usable answer ({}: {})", url,
                                                engine::HttpResultName(response.result), response.error));
    return;
  }
  auto document = ParseConfigDocument(response.body);
  if (!document.problem.empty()) {
    Fail(FetchFailureReason::Error,
         fmt::format("the document from {} is ignored because {}", url, document.problem));
    return;
  }
  // A key of an unsupported type costs only itself; the rest of the document is still accepted.
  for (const auto& key : document.skippedKeys) {
    engine::Log::Warningf(
        "remote config: key \"{}\" from {} is not a string, number or boolean; it is skipped", key, url);
  }
  // Replaces the earlier document as a whole, even one that was not activated yet.
  fetched_ = std::move(document.values);
  fetchedNotActive_ = true;
  fetchedOnce_ = true;
  info_.lastFetchStatus = FetchStatus::Success;
  info_.lastFailureReason = FetchFailureReason::None;
  info_.fetchTime = Now();
  Finish(FetchOutcome::Completed);
}

void HttpRemoteConfig::Fail(FetchFailureReason reason, const std::string& why) {
  // fetchTime, fetched_ and fetchedNotActive_ are left alone, so values from an earlier good fetch
  // can still be activated and still count for the cache.
  info_.lastFetchStatus = FetchStatus::Failure;
  info_.lastFailureReason = reason;
  engine::Log::Warningf("remote config: fetch failed: {}; the values stay as they were", why);
  Finish(FetchOutcome::Faulted);
}

void HttpRemoteConfig::Finish(FetchOutcome outcome) {
  // Empties the list before posting, so an outcome reaches the calls of this fetch and later calls
  // start a new list.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& onDone : waiting) {
    if (onDone) Post([onDone = std::move(onDone), outcome] { onDone(outcome); });
  }
}

void HttpRemoteConfig::CancelFetch() {
  if (!request_ || request_.Done()) return;
  request_.Cancel();
  // Puts back the status, failure reason and times from before the request, as if it had not been
  // made.
  info_ = infoBeforeFetch_;
  Finish(FetchOutcome::Cancelled);
}

void HttpRemoteConfig::Activate(std::function<void(bool)> onDone) {
  bool activated = fetchedNotActive_;
  if (activated) {
    // A whole replacement: a key missing from the new document falls back to its default.
    // Activating again without a new fetch reports false.
    active_ = fetched_;
    fetchedNotActive_ = false;
  }
  if (onDone) Post([onDone = std::move(onDone), activated] { onDone(activated); });
}

ConfigValue HttpRemoteConfig::GetValue(std::string_view key) const {
  if (auto found = active_.find(key); found != active_.end()) return {found->second, ValueSource::Remote};
  if (auto found = defaults_.find(key); found != defaults_.end())
    return {found->second, ValueSource::Default};
  // A key in neither map gives a default-constructed ConfigValue.
  return {};
}

std::vector<std::string> HttpRemoteConfig::Keys() const {
  Values all = defaults_;
  // Starting from the defaults and adding the active keys lists a key found in both once, in the
  // map's sorted order.
  for (const auto& [key, value] : active_) all.insert_or_assign(key, value);
  std::vector<std::string> keys;
  for (const auto& [key, value] : all) keys.push_back(key);
  return keys;
}

}  // namespace sdk::analytics
