#pragma once
// A plain TCP server on a free port of 127.0.0.1 that answers every connection with a scripted
// stream of bytes, for answers no HTTP server library would send: garbage, a body cut short, a
// trickle, a stall. Each connection runs on its own thread; destruction ends the stalls and joins.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

class RawTcpServer {
 public:
  // One accepted connection, its request head already read.
  class Connection {
   public:
    Connection(RawTcpServer& server, int fd) : server_(server), fd_(fd) {}
    // False once the client has gone or the server is stopping.
    bool Send(std::string_view bytes) {
      while (!bytes.empty()) {
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
      }
      return !server_.stopping_;
    }
    // Waits, ending early when the server stops; false when it did.
    bool Pause(std::chrono::milliseconds duration) { return server_.Pause(duration); }
    const std::string& RequestHead() const { return head_; }

   private:
    friend class RawTcpServer;
    RawTcpServer& server_;
    int fd_;
    std::string head_;
  };
  using Script = std::function<void(Connection&)>;

  explicit RawTcpServer(Script script) : script_(std::move(script)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 16) != 0)
      return;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~RawTcpServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& connection : connections_) connection.join();
    close(listener_);
  }
  RawTcpServer(const RawTcpServer&) = delete;
  RawTcpServer& operator=(const RawTcpServer&) = delete;

  int Port() const { return port_; }
  std::string Url(std::string_view path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  int ConnectionCount() const { return connectionCount_; }

 private:
  bool Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, duration, [this] { return stopping_.load(); });
  }

  void Accept() {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 20) <= 0) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connectionCount_;
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    Connection connection(*this, fd);
    char buffer[4096];
    while (connection.head_.find("\r\n\r\n") == std::string::npos && !stopping_) {
      pollfd readable{fd, POLLIN, 0};
      if (poll(&readable, 1, 20) <= 0) continue;
      const ssize_t received = recv(fd, buffer, sizeof buffer, 0);
      if (received <= 0) break;
      connection.head_.append(buffer, static_cast<std::size_t>(received));
    }
    if (!stopping_) script_(connection);
    close(fd);
  }

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // the acceptor's own until it is joined
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connectionCount_ = 0;
};

}  // namespace testsupport
