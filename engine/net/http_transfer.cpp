/*
 * Runs a single HTTP GET on a libcurl handle that is reused from one request to the next. Get
 * checks the address, resolves the limits, sets all options afresh and blocks in
 * curl_easy_perform. Meanwhile libcurl calls WriteBody, ReadHeader and CheckAbort, which share one
 * Collected on Get's stack. Afterwards the CURLcode and the flags in Collected decide between an
 * aborted outcome, a connection error named by its cause, a protocol error and a success. Log
 * lines carry the address as shortened by UrlForLog, not the raw one.
 */
#include "engine/net/http_transfer.h"

#include "engine/core/log.h"
#include "engine/net/web_address.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

namespace engine::detail {
namespace {

// In the comma-separated form libcurl expects; used for the first address and again for redirect
// targets.
constexpr const char* kAllowedSchemes = "http,https";
// Also keeps the conversion in range: 3600 s is 3,600,000 ms, which fits even a 32-bit long.
constexpr double kMaxTimeoutSeconds = 3600;
// libcurl refuses a single header line over CURL_MAX_HTTP_HEADER by itself; a cap above it would
// never be the one that holds.
constexpr std::size_t kMaxHeaderBytesLimit = CURL_MAX_HTTP_HEADER;

// Each pool worker builds its own HttpTransfer on its own thread, so several can arrive here at
// once; call_once lets one initialise while the others wait. A failure is logged once and not
// retried.
void EnsureCurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      Log::Error("http: libcurl failed to initialise; every web request will fail");
  });
}

// Returns a view into `text`, so the result is valid only as long as the caller's buffer. Text
// made only of blanks gives an empty view, which ReadHeader relies on to recognise the line that
// ends the headers.
std::string_view TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// ASCII only and independent of the locale; bytes outside A-Z pass through unchanged, including
// negative char values.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  // The lambda picks the char overload; the bare name is overloaded and could not be passed to
  // std::transform.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
  return lower;
}

// The request's limits with invalid values replaced by the defaults (each replacement logged).
struct Limits {
  // The timeouts and the redirect count are long because curl_easy_setopt reads them as long from
  // its variable arguments.
  long connectTimeoutMs;
  long totalTimeoutMs;
  std::size_t maxBodyBytes;
  std::size_t maxHeaderBytes;
  long maxRedirects;
};

long TimeoutMs(std::string_view url, std::string_view what, double seconds, double fallback) {
  // Written as a negated range so that NaN, for which every comparison is false, also takes the
  // fallback.
  if (!(seconds > 0 && seconds <= kMaxTimeoutSeconds)) {
    Log::Warningf("http GET {}: {} of {} s is outside (0, {}] s; using {} s", url, what, seconds,
                  kMaxTimeoutSeconds, fallback);
    seconds = fallback;
  }
  // At least 1 ms: 0.0004 s would round to 0, which libcurl reads as "no total limit" or "the
  // default connect limit" instead of a very short one.
  return std::max(1L, std::lround(seconds * 1000));
}

Limits ResolveLimits(const HttpRequestDef& def, std::string_view logUrl) {
  // A default-made request supplies the fallbacks, so the defaults are stated only in
  // HttpRequestDef.
  const HttpRequestDef defaults;
  Limits limits{};
  limits.connectTimeoutMs =
      TimeoutMs(logUrl, "connect timeout", def.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
  limits.totalTimeoutMs =
      TimeoutMs(logUrl, "total timeout", def.totalTimeoutSeconds, defaults.totalTimeoutSeconds);
  limits.maxBodyBytes = def.maxBodyBytes;
  // With a cap of 0, WriteBody would refuse the first byte of any body.
  if (limits.maxBodyBytes == 0) {
    Log::Warningf("http GET {}: body cap of 0 bytes is invalid; using {} bytes", logUrl,
                  defaults.maxBodyBytes);
    limits.maxBodyBytes = defaults.maxBodyBytes;
  }
  limits.maxHeaderBytes = def.maxHeaderBytes;
  if (limits.maxHeaderBytes == 0 || limits.maxHeaderBytes > kMaxHeaderBytesLimit) {
    Log::Warningf("http GET {}: header cap of {} bytes is outside (0, {}]; using {} bytes", logUrl,
                  def.maxHeaderBytes, kMaxHeaderBytesLimit, defaults.maxHeaderBytes);
    limits.maxHeaderBytes = defaults.maxHeaderBytes;
  }
  limits.maxRedirects = def.maxRedirects;
  if (limits.maxRedirects < 0) {
    Log::Warningf("http GET {}: {} redirects allowed is invalid; redirects will not be followed", logUrl,
                  def.maxRedirects);
    // A negative count must not reach libcurl, where -1 means unlimited redirects. With 0, Get
    // switches following off, and a redirect answer is returned as it is.
    limits.maxRedirects = 0;
  }
  return limits;
}

// What the transfer collects. Headers restart at each status line, so only the final answer's stay.
// The rest tells a failure's cause: how far the last answer got and which cap it broke.
struct Collected {
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Never smaller than body.size(), which keeps the subtraction in WriteBody from wrapping around.
  std::size_t maxBodyBytes = 0;
  // Set when WriteBody refuses data; Summarise needs it to tell the cap from other write errors.
  bool overCap = false;
  std::size_t maxHeaderBytes = 0;
  std::size_t headerBytes = 0;  // of the answer in progress, status line included
  bool headersOverCap = false;
  bool statusLineSeen = false;   // some answer started with an HTTP status line
  bool headersComplete = false;  // the answer in progress has ended its headers
  // Code of the latest status line, 0 when it could not be read; RefusedRedirectScheme uses it to
  // see whether the last answer was a redirect.
  long lastStatus = 0;
  // Borrowed from Get's parameter, which outlives the transfer.
  const std::function<bool()>* shouldAbort = nullptr;
  bool aborted = false;
};

// libcurl's body callback, called once per chunk. A chunk that would pass the cap is refused
// whole: with a cap of 10 and 8 bytes held, 2 more are accepted but 3 are not.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& collected = *static_cast<Collected*>(user);
  const std::size_t bytes = size * count;
  // Compares with the room left instead of adding, so a huge cap cannot overflow the sum.
  if (bytes > collected.maxBodyBytes - collected.body.size()) {
    collected.overCap = true;
    return 0;  // anything other than `bytes` makes libcurl stop with a write error
  }
  collected.body.append(data, bytes);
  return bytes;
}

// The code of a status line ("HTTP/1.1 302 Found"), 0 when it has none.
long StatusOf(std::string_view statusLine) {
  const auto space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  // In "HTTP/2 200" the space is at 6, so the digits are the three characters from 7. A line
  // ending in the space gives an empty view, which from_chars rejects, and the result is 0.
  const std::string_view digits = statusLine.substr(space + 1, 3);
  long status = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
  return error == std::errc() ? status : 0;
}

// libcurl's header callback, called once per complete header line, for every answer in a redirect
// chain. The order matters: a status line first resets the count, then the cap is checked, and
// only then is the line parsed.
std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& collected = *static_cast<Collected*>(user);
  auto& headers = collected.headers;
  const std::size_t bytes = size * count;
  const std::string_view raw(data, bytes);
  if (raw.starts_with("HTTP/")) {
    headers.clear();  // a new answer: a redirect target or the final one after "100 Continue"
    collected.statusLineSeen = true;
    collected.headersComplete = false;
    // The cap applies to each answer, so a chain of redirects does not add up. Resetting before
    // the check below also counts the status line towards its own answer.
    collected.headerBytes = 0;
    collected.lastStatus = StatusOf(raw);
  }
  if (bytes > collected.maxHeaderBytes - collected.headerBytes) {
    collected.headersOverCap = true;
    return 0;  // anything other than `bytes` makes libcurl stop with a write error
  }
  collected.headerBytes += bytes;
  if (raw.starts_with("HTTP/")) return bytes;
  const std::string_view line = TrimSpaces(raw);
  // The blank line that ends the headers. Past this test `raw` holds at least one character, so
  // raw.front() below is valid.
  if (line.empty()) {
    collected.headersComplete = true;
    return bytes;
  }
  // Tested on `raw`, because the leading blank that marks a continuation is already gone from
  // `line`. Without a previous header, the line is parsed as an ordinary one.
  if ((raw.front() == ' ' || raw.front() == '\t') && !headers.empty()) {
    headers.back().second += ' ';  // an obsolete folded continuation of the previous header
    headers.back().second += line;
    return bytes;
  }
  const auto colon = line.find(':');
  // A line without a colon is skipped but still reported as consumed; returning anything else
  // would end the transfer.
  if (colon == std::string_view::npos) return bytes;
  headers.emplace_back(std::string(TrimSpaces(line.substr(0, colon))),
                       std::string(TrimSpaces(line.substr(colon + 1))));
  return bytes;
}

// libcurl's progress callback; a nonzero return ends the transfer. An empty function, as
// GetBlocking passes by default, must not be called and counts as "go on".
int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& collected = *static_cast<Collected*>(user);
  if (collected.shouldAbort == nullptr || !*collected.shouldAbort || !(*collected.shouldAbort)()) return 0;
  // Get reads this flag to tell an abort from a failure.
  collected.aborted = true;
  return 1;
}

// A CR or LF would end the line early and let the rest pass as another header. A colon or blank in
// the name would change where libcurl sees the name end.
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
                    LogValue(header.first));
      continue;
    }
    // "Name;" is libcurl's way to send a header with an empty value ("Name:" would remove it).
    const std::string line = header.second.empty() ? header.first + ";" : header.first + ": " + header.second;
    // libcurl copies the text, so `line` may go. On failure it returns null and leaves the old
    // list untouched, still owned by `list`.
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) break;
    // For a non-empty list `grown` is the same head pointer, so reset() without this release would
    // free the list it is about to hold.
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

// The scheme of the last answer's Location header, when it names one other than http(s): the
// redirect libcurl refused.
std::optional<std::string> RefusedRedirectScheme(const Collected& collected) {
  if (collected.lastStatus < 300 || collected.lastStatus > 399) return std::nullopt;
  std::optional<std::string> location;
  for (const auto& [name, value] : collected.headers)
    if (LowerAscii(name) == "location") location = value;
  if (!location) return std::nullopt;
  const auto colon = location->find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  const std::string scheme = LowerAscii(location->substr(0, colon));
  // A slash before the colon means a relative path, as in "/a:b", not a scheme.
  if (scheme == "http" || scheme == "https" || scheme.find('/') != std::string::npos) return std::nullopt;
  return scheme;
}

std::string DescribeTimeout(const Collected& collected, const Limits& limits) {
  const std::string limitText =
      fmt::format("limits: connect {} ms, total {} ms", limits.connectTimeoutMs, limits.totalTimeoutMs);
  // Latest stage first: statusLineSeen stays true once the headers are complete, so the reverse
  // order would never reach the body case.
  if (collected.headersComplete)
    return fmt::format("timed out while the body arrived, after {} bytes ({})", collected.body.size(),
                       limitText);
  if (collected.statusLineSeen) return fmt::format("timed out while the headers arrived ({})", limitText);
  return fmt::format("timed out before any answer ({})", limitText);
}

// Names the failure by its cause. The caps this transfer enforces come first: libcurl reports
// them only as a write error.
std::string Summarise(CURLcode code, const Collected& collected, const Limits& limits) {
  if (collected.overCap) return fmt::format("body larger than the cap of {} bytes", limits.maxBodyBytes);
  if (collected.headersOverCap)
    return fmt::format("response headers larger than the cap of {} bytes", limits.maxHeaderBytes);
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return "could not connect";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "could not resolve the host";
    case CURLE_OPERATION_TIMEDOUT:
      return DescribeTimeout(collected, limits);
    // libcurl can refuse an announced size before WriteBody sees a byte, so overCap may be unset
    // here; the wording matches the one above.
    case CURLE_FILESIZE_EXCEEDED:
      return fmt::format("body larger than the cap of {} bytes", limits.maxBodyBytes);
    case CURLE_WRITE_ERROR:
      return "could not store the answer";
    // libcurl gives this code both for a refused redirect and for an answer without a status line,
    // since Get disallows HTTP/0.9. What was collected tells them apart.
    case CURLE_UNSUPPORTED_PROTOCOL:
      if (auto scheme = RefusedRedirectScheme(collected))
        return fmt::format("redirected to the scheme '{}'; only http and https are followed",
                           LogValue(*scheme));
      if (!collected.statusLineSeen) return "the answer is not HTTP (no valid status line)";
      return "the answer uses a protocol other than HTTP";
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return "the answer is not well-formed HTTP";
    case CURLE_GOT_NOTHING:
      return "the server closed the connection without an answer";
    case CURLE_PARTIAL_FILE:
      return fmt::format("the body was cut short after {} bytes", collected.body.size());
    case CURLE_BAD_CONTENT_ENCODING:
      return "the body's content encoding could not be decoded";
    case CURLE_OUT_OF_MEMORY:
      // libcurl reports a single header line over its own limit as out of memory.
      if (!collected.headersComplete)
        return fmt::format("a response header line longer than libcurl's limit of {} bytes",
                           CURL_MAX_HTTP_HEADER);
      return "out of memory";
    case CURLE_TOO_MANY_REDIRECTS:
      return fmt::format("more than {} redirects", limits.maxRedirects);
    case CURLE_SEND_ERROR:
      return "sending the request failed";
    case CURLE_RECV_ERROR:
      return "receiving the answer failed";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "TLS failed: the server's certificate is not trusted";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CLIENTCERT:
      return "TLS failed";
    case CURLE_URL_MALFORMAT:
      return "malformed address";
    default:
      return fmt::format("libcurl error {} ({})", int(code), curl_easy_strerror(code));
  }
}

// Adds libcurl's detail text in parentheses when there is one; the buffer starts zeroed, so an
// unused one adds nothing.
std::string DescribeFailure(CURLcode code, const Collected& collected, const Limits& limits,
                            const char* detail) {
  std::string summary = Summarise(code, collected, limits);
  // libcurl's own text can quote the server (a refused scheme, a status line).
  if (detail != nullptr && detail[0] != '\0') summary += fmt::format(" ({})", LogValue(TrimSpaces(detail)));
  return summary;
}

// Logs the failure and builds its response, without body or headers. The status can still be set:
// a 200 whose body breaks the cap returns ConnectionError with status 200.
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
  // The last '@' before the path, so user information that itself contains an '@' is removed
  // whole. One in the path is left alone.
  const auto at = url.substr(0, authorityEnd).rfind('@');
  if (at == std::string_view::npos || at < authorityStart) return std::string(url);
  return std::string(url.substr(0, authorityStart)).append(url.substr(at + 1));
}

// Global initialisation must come before the first handle. If no handle can be made, curl_ stays
// null and each Get reports a connection error.
HttpTransfer::HttpTransfer() {
  EnsureCurlGlobalInit();
  curl_.reset(curl_easy_init());
}

HttpTransfer::~HttpTransfer() = default;

HttpTransfer::Outcome HttpTransfer::Get(const HttpRequestDef& def, const std::function<bool()>& shouldAbort) {
  const std::string logUrl = LogValue(UrlForLog(def.url));
  if (!curl_) return {ConnectionFailure(logUrl, "libcurl could not create a transfer"), false};
  // Refuses the address before any option is set or connection opened.
  if (std::string refused = WebAddressRefusal(def.url); !refused.empty())
    return {ConnectionFailure(logUrl, std::move(refused)), false};

  const Limits limits = ResolveLimits(def, logUrl);
  const HeaderList headerList = BuildHeaderList(def, logUrl);
  // The callbacks get this object's address, so it must stay in place until curl_easy_perform
  // returns.
  Collected collected;
  collected.maxBodyBytes = limits.maxBodyBytes;
  collected.maxHeaderBytes = limits.maxHeaderBytes;
  collected.shouldAbort = &shouldAbort;
  std::array<char, CURL_ERROR_SIZE> errorText{};

  CURL* curl = curl_.get();
  // Clears the previous request's options, including pointers to its locals, but keeps open
  // connections for reuse.
  curl_easy_reset(curl);
  OptionSetter options(curl);
  options.Set(CURLOPT_URL, "URL", def.url.c_str());
  options.Set(CURLOPT_PROTOCOLS_STR, "allowed schemes", kAllowedSchemes);
  options.Set(CURLOPT_REDIR_PROTOCOLS_STR, "allowed redirect schemes", kAllowedSchemes);
  options.Set(CURLOPT_HTTP09_ALLOWED, "no HTTP/0.9", 0L);
  options.Set(CURLOPT_SSL_VERIFYPEER, "TLS peer verification", 1L);
  options.Set(CURLOPT_SSL_VERIFYHOST, "TLS host verification", 2L);
  // Keeps libcurl from using signals for timeouts, which is needed when transfers run on several
  // threads.
  options.Set(CURLOPT_NOSIGNAL, "no signals", 1L);
  options.Set(CURLOPT_HTTPGET, "GET", 1L);
  options.Set(CURLOPT_FOLLOWLOCATION, "redirects", limits.maxRedirects > 0 ? 1L : 0L);
  options.Set(CURLOPT_MAXREDIRS, "redirect count", limits.maxRedirects);
  options.Set(CURLOPT_CONNECTTIMEOUT_MS, "connect timeout", limits.connectTimeoutMs);
  options.Set(CURLOPT_TIMEOUT_MS, "total timeout", limits.totalTimeoutMs);
  // Lets libcurl refuse early by the announced length; WriteBody still counts the bytes that
  // really arrive. The value is clamped because size_t can exceed curl_off_t.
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
  // Progress calls are off by default; without this CheckAbort would not run and a cancel would go
  // unnoticed.
  options.Set(CURLOPT_NOPROGRESS, "abort check switch", 0L);
  if (options.Failed() != nullptr)
    return {ConnectionFailure(logUrl, fmt::format("libcurl refused the {} setting", options.Failed())),
            false};

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  // Read before the result is judged, so a transfer that fails midway still reports its status; it
  // stays 0 when no answer came.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);  // the buffer dies with this call

  // Tested before `code`, because libcurl reports an abort as an error too, and a cancelled
  // request should not be logged as a failure.
  if (collected.aborted) return {HttpResponse{}, true};
  if (code != CURLE_OK)
    return {ConnectionFailure(logUrl, DescribeFailure(code, collected, limits, errorText.data()), status),
            false};

  HttpResponse response;
  response.status = status;
  response.body = std::move(collected.body);
  response.headers = std::move(collected.headers);
  // Below 400 counts as success, including a 302 that was not followed. The body and headers of an
  // error answer are kept for the caller.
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
