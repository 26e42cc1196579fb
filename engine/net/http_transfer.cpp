#include "engine/net/http_transfer.h"

#include "engine/core/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>

namespace engine::detail {
namespace {

constexpr const char* kAllowedSchemes = "http,https";
constexpr double kMaxTimeoutSeconds = 3600;

void EnsureCurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      Log::Error("http: libcurl failed to initialise; every web request will fail");
  });
}

std::string_view TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
  return lower;
}

// The request's limits with invalid values replaced by the defaults (each replacement logged).
struct Limits {
  long connectTimeoutMs;
  long totalTimeoutMs;
  std::size_t maxBodyBytes;
  long maxRedirects;
};

long TimeoutMs(std::string_view url, std::string_view what, double seconds, double fallback) {
  if (!(seconds > 0 && seconds <= kMaxTimeoutSeconds)) {
    Log::Warningf("http GET {}: {} of {} s is outside (0, {}] s; using {} s", url, what, seconds,
                  kMaxTimeoutSeconds, fallback);
    seconds = fallback;
  }
  return std::max(1L, std::lround(seconds * 1000));
}

Limits ResolveLimits(const HttpRequestDef& def, std::string_view logUrl) {
  const HttpRequestDef defaults;
  Limits limits{};
  limits.connectTimeoutMs =
      TimeoutMs(logUrl, "connect timeout", def.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
  limits.totalTimeoutMs =
      TimeoutMs(logUrl, "total timeout", def.totalTimeoutSeconds, defaults.totalTimeoutSeconds);
  limits.maxBodyBytes = def.maxBodyBytes;
  if (limits.maxBodyBytes == 0) {
    Log::Warningf("http GET {}: body cap of 0 bytes is invalid; using {} bytes", logUrl,
                  defaults.maxBodyBytes);
    limits.maxBodyBytes = defaults.maxBodyBytes;
  }
  limits.maxRedirects = def.maxRedirects;
  if (limits.maxRedirects < 0) {
    Log::Warningf("http GET {}: {} redirects allowed is invalid; redirects will not be followed", logUrl,
                  def.maxRedirects);
    limits.maxRedirects = 0;
  }
  return limits;
}

// Empty when the URL may be requested; otherwise why not. Parsed by libcurl itself so that what is
// checked is what would be fetched.
std::string RefuseUrl(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  if (!parsed) return "out of memory parsing the URL";
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return "malformed URL";
  char* scheme = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr)
    return "URL has no scheme";
  const std::string lower = LowerAscii(scheme);
  curl_free(scheme);
  if (lower == "http" || lower == "https") return {};
  return "scheme '" + lower + "' refused; only http and https are allowed";
}

// What the transfer collects. Headers restart at each status line, so only the final answer's stay.
struct Collected {
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::size_t maxBodyBytes = 0;
  bool overCap = false;
  const std::function<bool()>* shouldAbort = nullptr;
  bool aborted = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& collected = *static_cast<Collected*>(user);
  const std::size_t bytes = size * count;
  if (bytes > collected.maxBodyBytes - collected.body.size()) {
    collected.overCap = true;
    return 0;  // anything other than `bytes` makes libcurl stop with a write error
  }
  collected.body.append(data, bytes);
  return bytes;
}

std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& headers = static_cast<Collected*>(user)->headers;
  const std::size_t bytes = size * count;
  const std::string_view raw(data, bytes);
  if (raw.starts_with("HTTP/")) {
    headers.clear();  // a new answer: a redirect target or the final one after "100 Continue"
    return bytes;
  }
  const std::string_view line = TrimSpaces(raw);
  if (line.empty()) return bytes;
  if ((raw.front() == ' ' || raw.front() == '\t') && !headers.empty()) {
    headers.back().second += ' ';  // an obsolete folded continuation of the previous header
    headers.back().second += line;
    return bytes;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return bytes;
  headers.emplace_back(std::string(TrimSpaces(line.substr(0, colon))),
                       std::string(TrimSpaces(line.substr(colon + 1))));
  return bytes;
}

int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& collected = *static_cast<Collected*>(user);
  if (collected.shouldAbort == nullptr || !*collected.shouldAbort || !(*collected.shouldAbort)()) return 0;
  collected.aborted = true;
  return 1;
}

bool HeaderIsSafe(const std::pair<std::string, std::string>& header) {
  const auto& [name, value] = header;
  if (name.empty() || name.find_first_of(":\r\n \t") != std::string::npos) return false;
  return value.find_first_of("\r\n") == std::string::npos;
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

HeaderList BuildHeaderList(const HttpRequestDef& def, std::string_view logUrl) {
  HeaderList list;
  for (const auto& header : def.headers) {
    if (!HeaderIsSafe(header)) {
      Log::Warningf("http GET {}: request header '{}' has an empty name or a line break; not sent", logUrl,
                    header.first);
      continue;
    }
    // "Name;" is libcurl's way to send a header with an empty value ("Name:" would remove it).
    const std::string line = header.second.empty() ? header.first + ";" : header.first + ": " + header.second;
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) break;
    list.release();
    list.reset(grown);
  }
  return list;
}

// Sets every option or reports the first that libcurl refused: a refused scheme restriction or TLS
// check must stop the request, not be ignored.
class OptionSetter {
 public:
  explicit OptionSetter(CURL* curl) : curl_(curl) {}
  template <typename Value>
  void Set(CURLoption option, const char* what, Value value) {
    if (failed_ != nullptr) return;
    if (curl_easy_setopt(curl_, option, value) != CURLE_OK) failed_ = what;
  }
  const char* Failed() const { return failed_; }

 private:
  CURL* curl_;
  const char* failed_ = nullptr;
};

std::string DescribeFailure(CURLcode code, const Collected& collected, const Limits& limits,
                            const char* detail) {
  std::string summary;
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      summary = "could not connect";
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      summary = "could not resolve the host";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      summary = fmt::format("timed out (limits: connect {} ms, total {} ms)", limits.connectTimeoutMs,
                            limits.totalTimeoutMs);
      break;
    case CURLE_FILESIZE_EXCEEDED:
      summary = fmt::format("body larger than the cap of {} bytes", limits.maxBodyBytes);
      break;
    case CURLE_WRITE_ERROR:
      summary = collected.overCap ? fmt::format("body larger than the cap of {} bytes", limits.maxBodyBytes)
                                  : std::string("could not store the body");
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      summary = "redirected to a scheme other than http or https; refused";
      break;
    case CURLE_TOO_MANY_REDIRECTS:
      summary = fmt::format("more than {} redirects", limits.maxRedirects);
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      summary = "TLS failed";
      break;
    default:
      summary = curl_easy_strerror(code);
      break;
  }
  if (detail != nullptr && detail[0] != '\0') summary += fmt::format(" ({})", TrimSpaces(detail));
  return summary;
}

HttpResponse ConnectionFailure(std::string_view logUrl, std::string error, long status = 0) {
  Log::Warningf("http GET {}: {}; reporting a connection error", logUrl, error);
  HttpResponse response;
  response.result = HttpResult::ConnectionError;
  response.status = status;
  response.error = std::move(error);
  return response;
}

}  // namespace

std::string UrlForLog(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const auto schemeEnd = url.find("://");
  const std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  const std::size_t authorityEnd = std::min(url.find('/', authorityStart), url.size());
  const auto at = url.substr(0, authorityEnd).rfind('@');
  if (at == std::string_view::npos || at < authorityStart) return std::string(url);
  return std::string(url.substr(0, authorityStart)).append(url.substr(at + 1));
}

HttpTransfer::HttpTransfer() {
  EnsureCurlGlobalInit();
  curl_.reset(curl_easy_init());
}

HttpTransfer::~HttpTransfer() = default;

HttpTransfer::Outcome HttpTransfer::Get(const HttpRequestDef& def, const std::function<bool()>& shouldAbort) {
  const std::string logUrl = UrlForLog(def.url);
  if (!curl_) return {ConnectionFailure(logUrl, "libcurl could not create a transfer"), false};
  if (std::string refused = RefuseUrl(def.url); !refused.empty())
    return {ConnectionFailure(logUrl, std::move(refused)), false};

  const Limits limits = ResolveLimits(def, logUrl);
  const HeaderList headerList = BuildHeaderList(def, logUrl);
  Collected collected;
  collected.maxBodyBytes = limits.maxBodyBytes;
  collected.shouldAbort = &shouldAbort;
  std::array<char, CURL_ERROR_SIZE> errorText{};

  CURL* curl = curl_.get();
  curl_easy_reset(curl);
  OptionSetter options(curl);
  options.Set(CURLOPT_URL, "URL", def.url.c_str());
  options.Set(CURLOPT_PROTOCOLS_STR, "allowed schemes", kAllowedSchemes);
  options.Set(CURLOPT_REDIR_PROTOCOLS_STR, "allowed redirect schemes", kAllowedSchemes);
  options.Set(CURLOPT_SSL_VERIFYPEER, "TLS peer verification", 1L);
  options.Set(CURLOPT_SSL_VERIFYHOST, "TLS host verification", 2L);
  options.Set(CURLOPT_NOSIGNAL, "no signals", 1L);
  options.Set(CURLOPT_HTTPGET, "GET", 1L);
  options.Set(CURLOPT_FOLLOWLOCATION, "redirects", limits.maxRedirects > 0 ? 1L : 0L);
  options.Set(CURLOPT_MAXREDIRS, "redirect count", limits.maxRedirects);
  options.Set(CURLOPT_CONNECTTIMEOUT_MS, "connect timeout", limits.connectTimeoutMs);
  options.Set(CURLOPT_TIMEOUT_MS, "total timeout", limits.totalTimeoutMs);
  options.Set(CURLOPT_MAXFILESIZE_LARGE, "body cap",
              static_cast<curl_off_t>(std::min<std::size_t>(
                  limits.maxBodyBytes, static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max()))));
  // A proxy cannot reach this machine's loopback, so local servers are always asked directly.
  options.Set(CURLOPT_NOPROXY, "proxy exceptions", "localhost,127.0.0.1,::1");
  options.Set(CURLOPT_ACCEPT_ENCODING, "content encodings", "");
  options.Set(CURLOPT_USERAGENT, "user agent", "Ossuary");
  options.Set(CURLOPT_HTTPHEADER, "request headers", headerList.get());
  options.Set(CURLOPT_ERRORBUFFER, "error buffer", errorText.data());
  options.Set(CURLOPT_WRITEFUNCTION, "body writer", &WriteBody);
  options.Set(CURLOPT_WRITEDATA, "body writer data", &collected);
  options.Set(CURLOPT_HEADERFUNCTION, "header reader", &ReadHeader);
  options.Set(CURLOPT_HEADERDATA, "header reader data", &collected);
  options.Set(CURLOPT_XFERINFOFUNCTION, "abort check", &CheckAbort);
  options.Set(CURLOPT_XFERINFODATA, "abort check data", &collected);
  options.Set(CURLOPT_NOPROGRESS, "abort check switch", 0L);
  if (options.Failed() != nullptr)
    return {ConnectionFailure(logUrl, fmt::format("libcurl refused the {} setting", options.Failed())),
            false};

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);  // the buffer dies with this call

  if (collected.aborted) return {HttpResponse{}, true};
  if (code != CURLE_OK)
    return {ConnectionFailure(logUrl, DescribeFailure(code, collected, limits, errorText.data()), status),
            false};

  HttpResponse response;
  response.status = status;
  response.body = std::move(collected.body);
  response.headers = std::move(collected.headers);
  if (status >= 400) {
    response.result = HttpResult::ProtocolError;
    response.error = fmt::format("server answered HTTP {}", status);
    Log::Warningf("http GET {}: {}; reporting a protocol error", logUrl, response.error);
  } else {
    response.result = HttpResult::Success;
  }
  return {std::move(response), false};
}

}  // namespace engine::detail
