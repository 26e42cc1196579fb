#pragma once
// A cpp-httplib server on a free port of 127.0.0.1, listening on its own thread, for tests of code
// that makes web requests. One settable handler answers every method and path; stopped on destruction.
#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace testsupport {

class LoopbackHttpServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  LoopbackHttpServer() : LoopbackHttpServer(std::make_unique<httplib::Server>(), "http") {}
  explicit LoopbackHttpServer(Handler handler) : LoopbackHttpServer() {
    SetHandler(std::move(handler));
    Start();
  }
  // Serves through `server`, e.g. an httplib::SSLServer for https; `scheme` is what Url() writes.
  LoopbackHttpServer(std::unique_ptr<httplib::Server> server, std::string scheme)
      : server_(std::move(server)), scheme_(std::move(scheme)) {
    const auto dispatch = [this](const httplib::Request& request, httplib::Response& response) {
      ++requestCount_;
      Handler handler;
      {
        std::lock_guard lock(mutex_);
        handler = handler_;
      }
      if (handler) {
        handler(request, response);
      } else {
        response.status = 404;
        response.set_content("no handler set", "text/plain");
      }
    };
    server_->Get(".*", dispatch);
    server_->Post(".*", dispatch);
    server_->Put(".*", dispatch);
    server_->Delete(".*", dispatch);
    // One request per connection: a client that keeps connections open (as libcurl does) would
    // otherwise hold Stop() for the whole keep-alive timeout.
    server_->set_keep_alive_max_count(1);
  }
  ~LoopbackHttpServer() { Stop(); }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Binds a free loopback port and starts answering; returns false when no port could be bound.
  bool Start() {
    if (thread_.joinable()) return true;
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so do not return before it does.
    while (!server_->is_running()) std::this_thread::yield();
    return true;
  }

  // Stops accepting, waits for handlers in progress and joins the thread. Start may be called again
  // (on a new port).
  void Stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
    port_ = 0;
  }

  // Any thread, also while serving. Replaces the handler for requests that arrive from now on.
  void SetHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path` (which should start with '/').
  std::string Url(std::string_view path = "/") const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  int RequestCount() const { return requestCount_; }
  // For settings the helper does not wrap (timeouts, thread pool). Change them before Start.
  httplib::Server& Raw() { return *server_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::thread thread_;
  std::mutex mutex_;
  Handler handler_;
  int port_ = 0;
  std::atomic<int> requestCount_ = 0;
};

}  // namespace testsupport
