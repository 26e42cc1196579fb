#pragma once
// Remote configuration served over HTTP: the document (config_document.h) is fetched with
// engine::Http from the address held in an engine setting, so a build or a tester points it at a
// server and a build without one makes no connection. Owns the defaults, the fetched and the active
// values of this run; nothing is stored on disk.
//
// Threading: main thread only, as RemoteConfig says.
// Lifetime: destroying it cancels a fetch in flight and drops callbacks not yet run.
//
// Failures (no address, no answer, HTTP error, a document too large or malformed) are logged once per
// fetch, leave the values as they were and end the fetch as Faulted. An answer 429 (too many requests)
// throttles further fetches until its Retry-After, or a minute without one.
#include "sdk/analytics/remote_config.h"

#include "engine/net/http.h"

#include <memory>

namespace sdk::analytics {

inline constexpr std::string_view kRemoteConfigURLSetting = "Services.RemoteConfigURL";

struct HttpRemoteConfigDef {
  std::string urlSetting{kRemoteConfigURLSetting};  // engine setting read at every fetch
  double connectTimeoutSeconds = 5;                 // real seconds
  double totalTimeoutSeconds = 15;                  // real seconds for the whole fetch
  std::size_t maxDocumentBytes = 256u << 10;        // a larger document fails the fetch
  std::chrono::seconds throttleWithoutRetryAfter = std::chrono::seconds(60);
  // Wall clock for fetch times and throttling; empty means the system clock. Tests set a fake one.
  std::function<std::chrono::system_clock::time_point()> clock;
};

class HttpRemoteConfig final : public RemoteConfig {
 public:
  explicit HttpRemoteConfig(HttpRemoteConfigDef def = {});
  ~HttpRemoteConfig() override;
  HttpRemoteConfig(const HttpRemoteConfig&) = delete;
  HttpRemoteConfig& operator=(const HttpRemoteConfig&) = delete;

  void SetDefaults(ConfigDefaults defaults, std::function<void()> onDone = {}) override;
  void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onDone = {}) override;
  void Activate(std::function<void(bool activated)> onDone = {}) override;
  void CancelFetch() override;
  ConfigValue GetValue(std::string_view key) const override;
  std::vector<std::string> Keys() const override;
  FetchInfo Info() const override { return info_; }

 private:
  using Values = std::map<std::string, std::string, std::less<>>;

  std::chrono::system_clock::time_point Now() const;
  void StartRequest(const std::string& url);
  void OnResponse(const std::string& url, const engine::HttpResponse& response);
  // Records a failed fetch and logs why, then ends every waiting call as Faulted.
  void Fail(FetchFailureReason reason, const std::string& why);
  void Finish(FetchOutcome outcome);
  void Post(std::function<void()> call);

  HttpRemoteConfigDef def_;
  Values defaults_;
  Values fetched_;
  Values active_;
  bool fetchedNotActive_ = false;
  bool fetchedOnce_ = false;
  FetchInfo info_;
  FetchInfo infoBeforeFetch_;  // what a cancelled fetch restores
  engine::HttpRequestHandle request_;
  std::vector<std::function<void(FetchOutcome)>> waiting_;      // calls sharing the fetch in flight
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // callbacks hold it weakly
};

}  // namespace sdk::analytics
