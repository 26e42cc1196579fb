#pragma once
// Web requests: HTTP(S) GET through libcurl on a small worker pool (process-wide), completed on the
// main thread through MainThreadQueue. Owns the pool and its transfers; knows nothing of what the
// bodies mean. Only http and https are allowed (also for redirects; the gate of web_address.h), TLS is
// always verified, every request has connect and total time limits and header and body caps, and
// every failure is named by its cause.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequestDef {
  std::string url;  // http:// or https:// only; anything else is refused before any network use
  // Sent as "Name: value". A name or value containing CR or LF is dropped with a warning.
  std::vector<std::pair<std::string, std::string>> headers;
  double connectTimeoutSeconds = 5;      // real seconds to establish the connection (and TLS)
  double totalTimeoutSeconds = 20;       // real seconds for the whole request, redirects included
  std::size_t maxBodyBytes = 16u << 20;  // bytes of (decoded) body; a larger body fails the request
  // Bytes of one answer's status line and headers; more fails the request. At most 100 KiB.
  std::size_t maxHeaderBytes = 64u << 10;
  int maxRedirects = 5;  // 0: a redirect answer is returned as it is, not followed
};

enum class HttpResult {
  ConnectionError,  // no usable answer: connect, DNS, TLS, timeout, caps, refused scheme, not HTTP
  ProtocolError,    // the server answered with an HTTP status >= 400
  Success,          // any other answer
};

std::string_view HttpResultName(HttpResult result);

struct HttpResponse {
  HttpResult result = HttpResult::ConnectionError;
  long status = 0;    // HTTP status of the final answer; 0 when there was none
  std::string error;  // empty on Success; otherwise what went wrong, for logs and diagnostics
  std::string body;
  // Headers of the final answer (after redirects), in the order received.
  std::vector<std::pair<std::string, std::string>> headers;

  // The first header of that name, compared case-insensitively.
  std::optional<std::string> Header(std::string_view name) const;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

namespace detail {
struct HttpRequestState;
}  // namespace detail

// The caller's view of a request started with Http::Get. Copyable; an empty handle does nothing.
// Main thread only.
class HttpRequestHandle {
 public:
  HttpRequestHandle() = default;
  explicit HttpRequestHandle(std::shared_ptr<detail::HttpRequestState> state) : state_(std::move(state)) {}

  // The callback will never run; a transfer in progress is aborted. Harmless when already done.
  void Cancel();
  // True once the callback has run, or the request was cancelled or dropped at shutdown.
  bool Done() const;
  // An empty handle (default-made) names no request.
  bool IsNull() const { return state_ == nullptr; }
  explicit operator bool() const { return !IsNull(); }

 private:
  std::shared_ptr<detail::HttpRequestState> state_;
};

// A request in flight that is cancelled when this goes: held by a routine across its waits, so a
// routine that ends early (its object switched off, stopped by name) leaves no callback behind.
class ScopedHttpRequest {
 public:
  explicit ScopedHttpRequest(HttpRequestHandle handle) : handle_(std::move(handle)) {}
  ~ScopedHttpRequest() { handle_.Cancel(); }
  ScopedHttpRequest(const ScopedHttpRequest&) = delete;
  ScopedHttpRequest& operator=(const ScopedHttpRequest&) = delete;

 private:
  HttpRequestHandle handle_;
};

// Get, Cancel, Done and Shutdown belong to the main thread (the one that drains MainThreadQueue).
namespace Http {
// Main thread. Queues the request for the worker pool (started on first use); the callback runs
// on the main thread in a later MainThreadQueue::Drain(), exactly once unless cancelled.
HttpRequestHandle Get(HttpRequestDef def, HttpCallback callback);

// Any thread; runs the request on the calling thread and returns its response. For tools and tests.
HttpResponse GetBlocking(const HttpRequestDef& def);

// Aborts transfers in progress, drops queued requests (their callbacks never run) and joins the
// workers; answers already posted are still delivered by the next Drain. Runs at exit by itself; a
// later Get starts a new pool.
void Shutdown();

// Any thread. Requests queued or in transfer whose answer is not yet posted to the main thread.
// Tests that simulate time faster than real time wait for 0 before a frame, so a loopback server
// answers "within the frame" however loaded the machine is.
int Outstanding();

// Number of worker threads the pool runs.
inline constexpr int kWorkerCount = 4;
}  // namespace Http

}  // namespace engine
