/*
 * Exercises the HTTP client against real sockets on the loopback interface, so results, limits,
 * error texts and log lines are checked end to end without an outside network. The blocking tests
 * build a request, run it on the test's own thread and inspect the returned response, often with a
 * log capture opened just before the call. The asynchronous tests depend on the main-thread queue:
 * a worker posts the answer, and the callback runs when the test drains the queue. Handlers run on
 * server threads, so tests that need a slow or held answer coordinate with them through a gate
 * shared by both sides.
 */
#include "engine/net/http.h"

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "tests/support/loopback_http.h"
#include "tests/support/raw_tcp_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::LoopbackHttpServer;

// Gives tests limits of a few seconds, so a hanging transfer fails quickly. Tests that study one
// limit override that field afterwards.
HttpRequestDef Request(std::string url) {
  HttpRequestDef def;
  def.url = std::move(url);
  def.connectTimeoutSeconds = 2;
  def.totalTimeoutSeconds = 5;
  return def;
}

// Drains the main-thread queue until `done` holds or `seconds` of real time pass.
template <typename Predicate>
bool DrainUntil(Predicate done, double seconds = 5) {
  // The steady clock keeps the deadline unaffected by changes to the system time.
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    // Draining happens on the calling thread, so callbacks run here and the predicate can read
    // variables they write without a lock. The predicate is tested before the deadline, so a
    // condition that already holds returns true without draining anything.
    MainThreadQueue::Drain();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Holds server handlers until released (or until a safety limit), so a test controls when an
// answer leaves the server.
class Gate {
 public:
  // Called from a server handler. After 10 s it returns even if the gate was never opened, so a
  // test that fails early cannot hold a server thread forever.
  void Wait() {
    std::unique_lock lock(mutex_);
    // The count is never lowered, so an arrival is remembered even if the test starts to wait for
    // it later.
    ++waiting_;
    // Handlers and the test sleep on the same condition variable for different conditions, so
    // everyone is woken and each rechecks its own predicate.
    changed_.notify_all();
    changed_.wait_for(lock, 10s, [this] { return open_; });
  }
  // Opening is permanent: handlers that arrive later pass straight through Wait.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Returns false if no handler has reached Wait within the limit. True means at least one request
  // is being held inside the server, or was earlier.
  bool WaitForArrival(std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return waiting_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

// A TCP socket listening on a free loopback port that never accepts: tells whether anyone connected.
class SilentListener {
 public:
  SilentListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays zero from the initialiser, which asks the system to pick a free one. The
    // chosen number is only known after binding, hence the getsockname call below.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    // Once the socket listens, the kernel completes handshakes by itself, so a client can connect
    // although accept is never called here.
    listen(fd_, 4);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int Port() const { return port_; }
  int Fd() const { return fd_; }
  // A connection waiting to be accepted makes a listening socket readable. With nobody there the
  // poll takes its full 50 ms, which gives a connection just under way time to show up.
  bool SomeoneConnected() const {
    pollfd waiting{fd_, POLLIN, 0};
    return poll(&waiting, 1, 50) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Accepts one connection on a free loopback port, keeps the raw request head and answers 200, so a
// test sees exactly the bytes a client sent.
class RawRequestCapture {
 public:
  // Serving starts during construction, so the port can be used at once: the listener is already
  // bound and listening before the thread exists.
  RawRequestCapture() : thread_([this] { Serve(); }) {}
  ~RawRequestCapture() { thread_.join(); }
  RawRequestCapture(const RawRequestCapture&) = delete;
  RawRequestCapture& operator=(const RawRequestCapture&) = delete;

  int Port() const { return listener_.Port(); }
  // Waits for the request to have been read.
  std::string Head() {
    // Joining makes the serving thread's writes to the head visible here. The empty replacement
    // thread keeps the member joinable, so the destructor, or a second call, can join again;
    // joining a thread twice would throw.
    thread_.join();
    thread_ = std::thread([] {});
    return head_;
  }

 private:
  void Serve() {
    pollfd waiting{listener_.Fd(), POLLIN, 0};
    // Limits the wait for a client to 5 s, so joining still finishes when nobody connects. The
    // head is then empty.
    if (poll(&waiting, 1, 5000) <= 0) return;
    const int connection = accept(listener_.Fd(), nullptr, nullptr);
    if (connection < 0) return;
    char buffer[4096];
    // TCP may deliver the head in several pieces, so reading goes on until the blank line that
    // ends it. A closed or failed connection ends the loop with whatever arrived.
    while (head_.find("\r\n\r\n") == std::string::npos) {
      const ssize_t received = recv(connection, buffer, sizeof buffer, 0);
      if (received <= 0) break;
      head_.append(buffer, static_cast<std::size_t>(received));
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    // MSG_NOSIGNAL turns a write to a client that has already gone into an error return instead of
    // a SIGPIPE that would end the test process.
    send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(connection);
  }

  // Members are constructed in this order, and the thread uses the two before it. Moving the
  // thread up would let it run against an unconstructed listener or string.
  SilentListener listener_;
  std::string head_;
  std::thread thread_;
};

TEST(HttpGetBlocking, ClassifiesAnswersByStatus) {
  LoopbackHttpServer server([](const httplib::Request& request, httplib::Response& response) {
    // The path carries the wanted status: "/404" loses its slash and becomes 404.
    response.status = std::stoi(request.path.substr(1));
    response.set_content("answer " + request.path, "text/plain");
  });
  struct Case {
    int status;
    HttpResult result;
  };
  // 399 and 400 sit on either side of the boundary between success and protocol error.
  const Case cases[] = {
      {200, HttpResult::Success},       {204, HttpResult::Success},       {399, HttpResult::Success},
      {400, HttpResult::ProtocolError}, {404, HttpResult::ProtocolError}, {500, HttpResult::ProtocolError},
      {503, HttpResult::ProtocolError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    LogCapture log;
    const std::string path = fmt::format("/{}", c.status);
    const HttpResponse response = Http::GetBlocking(Request(server.Url(path)));
    EXPECT_EQ(response.result, c.result) << HttpResultName(response.result) << ": " << response.error;
    EXPECT_EQ(response.status, c.status);
    // A 204 answer has no body by definition, so there is no text to compare.
    if (c.status != 204) {
      EXPECT_EQ(response.body, "answer " + path);
    }
    // Error text and warning go together: a failed status yields both, with exactly one warning,
    // and a success yields neither.
    const bool failed = c.result != HttpResult::Success;
    EXPECT_EQ(response.error.empty(), !failed);
    EXPECT_EQ(log.Count(LogLevel::Warning), failed ? 1 : 0);
    if (failed) {
      EXPECT_TRUE(log.Contains(std::to_string(c.status)));
    }
  }
}

TEST(HttpGetBlocking, ResponseHeadersAreFoundWhateverTheirCase) {
  LoopbackHttpServer server([](const httplib::Request&, httplib::Response& response) {
    // The spaces around the value must be gone when it is read back, as HTTP does not count them
    // as part of the value.
    response.set_header("X-Offer-Token", "  abc123 ");
    response.set_header("Cache-Control", "no-store");
    response.set_content("{}", "application/json");
  });
  const HttpResponse response = Http::GetBlocking(Request(server.Url("/offer")));
  ASSERT_EQ(response.result, HttpResult::Success);
  EXPECT_EQ(response.Header("X-Offer-Token"), "abc123");
  EXPECT_EQ(response.Header("x-offer-token"), "abc123");
  EXPECT_EQ(response.Header("X-OFFER-TOKEN"), "abc123");
  EXPECT_EQ(response.Header("content-type"), "application/json");
  EXPECT_EQ(response.Header("cache-control"), "no-store");
  // A name that is only the beginning of a received one must not match, and neither must an empty
  // name.
  EXPECT_EQ(response.Header("X-Offer"), std::nullopt);
  EXPECT_EQ(response.Header(""), std::nullopt);
}

TEST(HttpGetBlocking, SendsRequestHeadersAndDropsOnesThatWouldSplitLines) {
  // The handler fills the map on a server thread while the test reads it on its own, so both take
  // this lock.
  std::mutex mutex;
  std::multimap<std::string, std::string> seen;
  LoopbackHttpServer server([&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex);
    for (const auto& [name, value] : request.headers) seen.emplace(name, value);
    response.set_content("ok", "text/plain");
  });
  HttpRequestDef def = Request(server.Url("/echo"));
  // The first two are valid. The others have a line break in the value, a space in the name and no
  // name, which accounts for the three "not sent" warnings expected below. The request itself
  // still succeeds.
  def.headers = {{"X-Player", "42"},
                 {"Accept-Language", "de-DE"},
                 {"X-Evil", "1\r\nX-Injected: yes"},
                 {"Bad Name", "1"},
                 {"", "nameless"}};
  LogCapture log;
  const HttpResponse response = Http::GetBlocking(def);
  ASSERT_EQ(response.result, HttpResult::Success);
  std::lock_guard lock(mutex);
  // Insists on exactly one occurrence, so a header sent twice fails just like one that is absent.
  auto only = [&](const std::string& name) {
    const auto [first, last] = seen.equal_range(name);
    return std::distance(first, last) == 1 ? first->second : std::string("<missing or repeated>");
  };
  EXPECT_EQ(only("X-Player"), "42");
  EXPECT_EQ(only("Accept-Language"), "de-DE");
  EXPECT_EQ(seen.count("X-Evil"), 0u);
  EXPECT_EQ(seen.count("X-Injected"), 0u);
  EXPECT_EQ(seen.count("Bad Name"), 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "not sent"), 3);
}

TEST(HttpGetBlocking, RequestHeadLinesAreExactlyTheOnesAsked) {
  // A server's parser could hide how the lines were written, so this test looks at the raw bytes.
  RawRequestCapture capture;
  HttpRequestDef def = Request("http://127.0.0.1:" + std::to_string(capture.Port()) + "/raw");
  // The empty value is a case of its own: libcurl reads a plain "Name:" entry as an order to leave
  // that header out. The last entry uses a lone line feed, which must be refused just like the
  // full CR LF pair.
  def.headers = {{"X-Empty", ""},
                 {"X-Player", "7"},
                 {"X-Evil", "1\r\nX-Injected: yes"},
                 {"X-Also-Evil", "1\nX-Injected: yes"}};
  const HttpResponse response = Http::GetBlocking(def);
  EXPECT_EQ(response.result, HttpResult::Success) << response.error;
  const std::string head = capture.Head();
  EXPECT_NE(head.find("GET /raw HTTP/1.1\r\n"), std::string::npos) << head;
  // The line break before the name ties the match to a whole line, with nothing after the colon.
  EXPECT_NE(head.find("\r\nX-Empty:\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nX-Player: 7\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("Injected"), std::string::npos) << head;
  EXPECT_EQ(head.find("Evil"), std::string::npos) << head;
}

TEST(HttpGetBlocking, RefusedConnectionIsAConnectionError) {
  LoopbackHttpServer server([](const httplib::Request&, httplib::Response&) {});
  // The URL is taken while the server is running, so it names a real port that is then given up.
  const std::string url = server.Url("/gone?token=secret");
  server.Stop();  // nothing listens on that port any more
  LogCapture log;
  const HttpResponse response = Http::GetBlocking(Request(url));
  EXPECT_EQ(response.result, HttpResult::ConnectionError);
  // Zero stands for no status having been received.
  EXPECT_EQ(response.status, 0);
  EXPECT_NE(response.error.find("could not connect"), std::string::npos) << response.error;
  // One line, naming the request but not its query (which may carry credentials).
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("/gone"), std::string::npos);
  EXPECT_EQ(log.Lines()[0].text.find("secret"), std::string::npos);
}

TEST(HttpGetBlocking, ServerSlowerThanTheTotalLimitIsAConnectionErrorWithinTheLimit) {
  // Declared before the server, so it is destroyed after it: the handler holds a reference to the
  // gate.
  Gate gate;
  LoopbackHttpServer server([&](const httplib::Request&, httplib::Response& response) {
    gate.Wait();
    response.set_content("late", "text/plain");
  });
  HttpRequestDef def = Request(server.Url("/slow"));
  // Overrides the 5 s from the helper, so the upper bound of 1.5 s below can only be met if this
  // value is honoured.
  def.totalTimeoutSeconds = 0.3;
  const auto start = Clock::now();
  const HttpResponse response = Http::GetBlocking(def);
  const auto elapsed = Clock::now() - start;
  // Releases the handler, which would otherwise stay in Wait until its own 10 s limit.
  gate.Open();
  EXPECT_EQ(response.result, HttpResult::ConnectionError);
  EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
  // The lower bound shows that the request really waited rather than failing at once; 50 ms of
  // slack below the 300 ms limit allows for timer inaccuracy.
  EXPECT_GE(elapsed, 250ms);
  EXPECT_LT(elapsed, 1500ms);
}

TEST(HttpGetBlocking, BodyCapHoldsWhetherOrNotTheLengthIsAnnounced) {
  constexpr std::size_t kCap = 1000;
  LoopbackHttpServer server([](const httplib::Request& request, httplib::Response& response) {
    const auto size = std::stoul(request.get_param_value("size"));
    // The chunked provider is called after the handler has returned, so the body is shared with
    // the lambda instead of living on the handler's stack.
    auto body = std::make_shared<std::string>(size, 'x');
    if (request.get_param_value("chunked") != "1") {
      response.set_content(*body, "application/octet-stream");
      return;
    }
    // Without a Content-Length the cap can only be enforced while the body arrives.
    response.set_chunked_content_provider(
        "application/octet-stream", [body](std::size_t offset, httplib::DataSink& sink) {
          // A body of 1001 bytes leaves in steps of 300, 300, 300 and 101, so the cap is crossed
          // in the middle of the transfer.
          const std::size_t step = std::min<std::size_t>(300, body->size() - offset);
          if (step > 0) sink.write(body->data() + offset, step);
          if (offset + step == body->size()) sink.done();
          return true;
        });
  });
  struct Case {
    std::size_t size;
    bool chunked;
    HttpResult result;
  };
  // The cap is inclusive: 1000 bytes pass and 1001 fail, in both ways of sending. The largest size
  // goes far beyond it.
  const Case cases[] = {
      {kCap, false, HttpResult::Success},
      {kCap, true, HttpResult::Success},
      {kCap + 1, false, HttpResult::ConnectionError},
      {kCap + 1, true, HttpResult::ConnectionError},
      {50 * kCap, false, HttpResult::ConnectionError},
      {50 * kCap, true, HttpResult::ConnectionError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, chunked " << c.chunked);
    HttpRequestDef def =
        Request(server.Url("/blob?size=" + std::to_string(c.size) + "&chunked=" + (c.chunked ? "1" : "0")));
    def.maxBodyBytes = kCap;
    LogCapture log;
    const HttpResponse response = Http::GetBlocking(def);
    EXPECT_EQ(response.result, c.result) << response.error;
    if (c.result == HttpResult::Success) {
      EXPECT_EQ(response.body.size(), c.size);
      continue;
    }
    // What arrived before the cap was hit is not handed out as a partial body.
    EXPECT_TRUE(response.body.empty());
    EXPECT_NE(response.error.find("larger than the cap of 1000 bytes"), std::string::npos) << response.error;
    EXPECT_EQ(log.Count(LogLevel::Warning, "cap"), 1);
  }
}

// Answers that are not what HTTP promises, each named by what went wrong and never by another
// cause (a garbage answer once read as a refused redirect, a header flood as running out of memory).
TEST(HttpGetBlocking, EveryBrokenAnswerFailsWithTheNameOfItsCause) {
  using Connection = testsupport::RawTcpServer::Connection;
  // Ends after a complete header line but without the blank line, so each case decides whether the
  // headers continue, finish or stall.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
  struct Case {
    const char* what;
    std::function<void(Connection&)> answer;
    const char* error;
    bool endsByDeadline = false;  // a short deadline then; a long one for the rest, on a loaded machine
  };
  // Each script plays the server's side of one connection. The binary case passes its length
  // explicitly, because its zero bytes would otherwise end the string early.
  const Case cases[] = {
      {"an HTTP/0.9 answer", [](Connection& c) { c.Send("hello, this is the whole answer\n"); },
       "the answer is not HTTP"},
      {"binary garbage", [](Connection& c) { c.Send(std::string("\x16\x03\x01\x00\xa5\x01\0\0", 8)); },
       "the answer is not HTTP"},
      {"a broken status line", [](Connection& c) { c.Send("HTTP/7.1 two hundred\r\n\r\n"); },
       "the answer is not HTTP"},
      {"headers over the cap",
       [&](Connection& c) {
         // Each filler line is about 55 bytes, so 200 of them come to roughly 11,000 bytes. That
         // exceeds the 4096-byte cap in total while each line stays short, which separates this
         // case from the single huge line below.
         std::string flood = head;
         for (int i = 0; i < 200; ++i)
           flood += "X-Filler-" + std::to_string(i) + ": " + std::string(40, 'f') + "\r\n";
         c.Send(flood + "Content-Length: 2\r\n\r\nok");
       },
       "response headers larger than the cap of 4096 bytes"},
      {"one header line over libcurl's limit",
       [&](Connection& c) { c.Send(head + "X-Huge: " + std::string(200'000, 'h') + "\r\n\r\n"); },
       "header line longer than libcurl's limit"},
      {"a body cut short", [&](Connection& c) { c.Send(head + "Content-Length: 100\r\n\r\n0123456789"); },
       "the body was cut short after 10 bytes"},
      {"a close without an answer", [](Connection&) {}, "closed the connection without an answer"},
      {"a body that is not the gzip it claims",
       [&](Connection& c) { c.Send(head + "Content-Encoding: gzip\r\nContent-Length: 8\r\n\r\nnot gzip"); },
       "content encoding could not be decoded"},
      {"a stall before the answer", [](Connection& c) { c.Pause(20s); }, "timed out before any answer", true},
      {"a stall within the headers",
       [&](Connection& c) {
         // No blank line has been sent yet, so the client is still waiting for more headers when
         // time runs out.
         c.Send(head);
         c.Pause(20s);
       },
       "timed out while the headers arrived", true},
      {"a stall after the headers",
       [&](Connection& c) {
         // Here the blank line completes the headers, so the same pause counts as a stall in the
         // body.
         c.Send(head + "Content-Length: 100\r\n\r\n");
         c.Pause(20s);
       },
       "timed out while the body arrived, after 0 bytes", true},
      {"a trickle",
       [&](Connection& c) {
         // Steady progress must not extend the deadline: at one byte per 20 ms the promised 1000
         // bytes would take about 20 s, against a total limit of 0.3 s. The loop stops as soon as
         // sending or pausing reports false.
         c.Send(head + "Content-Length: 1000\r\n\r\n");
         while (c.Send("x") && c.Pause(20ms)) {
         }
       },
       "timed out while the body arrived", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::RawTcpServer server(c.answer);
    HttpRequestDef def = Request(server.Url("/broken"));
    // With 10 s allowed, the cases that do not end by deadline must fail through their own cause,
    // since the check below already gives up at 5 s. The stalls pause for 20 s, so only the short
    // deadline can end them in time.
    def.totalTimeoutSeconds = c.endsByDeadline ? 0.3 : 10;
    def.maxHeaderBytes = 4096;
    LogCapture log;
    const auto start = Clock::now();
    const HttpResponse response = Http::GetBlocking(def);
    EXPECT_LT(Clock::now() - start, 5s) << "the request outlived its deadline";
    EXPECT_EQ(response.result, HttpResult::ConnectionError);
    EXPECT_NE(response.error.find(c.error), std::string::npos) << response.error;
    EXPECT_EQ(response.error.find("redirect"), std::string::npos) << response.error;
    EXPECT_EQ(response.error.find("memory"), std::string::npos) << response.error;
    EXPECT_EQ(log.Count(LogLevel::Warning, c.error), 1);
  }
}

TEST(HttpGetBlocking, OnlyHttpAndHttpsAreRequestedAndNothingElseTouchesTheNetwork) {
  SilentListener listener;
  // Most of the refused addresses point at the listener, so an attempt to contact the host would
  // be noticed there.
  const std::string hostPort = "127.0.0.1:" + std::to_string(listener.Port());
  struct Case {
    std::string url;
    const char* error;
  };
  // The upper-case scheme is reported in lower case. The address with a space uses an allowed
  // scheme and a reachable port, so only the check of its form can reject it.
  const Case cases[] = {
      {"file:///etc/hostname", "scheme 'file' refused"},
      {"ftp://" + hostPort + "/", "scheme 'ftp' refused"},
      {"gopher://" + hostPort + "/", "scheme 'gopher' refused"},
      {"dict://" + hostPort + "/", "scheme 'dict' refused"},
      {"telnet://" + hostPort, "scheme 'telnet' refused"},
      {"LDAP://" + hostPort + "/", "scheme 'ldap' refused"},
      {"//" + hostPort + "/", "malformed address"},
      {hostPort + "/no-scheme", "malformed address"},
      {"http://" + hostPort + "/a b", "malformed address: a space"},
      {"", "malformed address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    LogCapture log;
    const HttpResponse response = Http::GetBlocking(Request(c.url));
    EXPECT_EQ(response.result, HttpResult::ConnectionError);
    EXPECT_NE(response.error.find(c.error), std::string::npos) << response.error;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // The listener is shared and never accepts, so an unwanted connection would stay pending and
    // make the following cases fail as well. The first failing case is the one to look at.
    EXPECT_FALSE(listener.SomeoneConnected());
  }
}

TEST(HttpGetBlocking, SchemeIsComparedWithoutRegardToCase) {
  LoopbackHttpServer server(
      [](const httplib::Request&, httplib::Response& response) { response.set_content("ok", "text/plain"); });
  const HttpResponse response =
      Http::GetBlocking(Request("HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/"));
  EXPECT_EQ(response.result, HttpResult::Success) << response.error;
  EXPECT_EQ(response.body, "ok");
}

TEST(HttpGetBlocking, RedirectsAreFollowedOnlyToHttpAndWithinTheLimit) {
  LoopbackHttpServer landing([](const httplib::Request&, httplib::Response& response) {
    response.set_header("X-Served-By", "landing");
    response.set_content("landed", "text/plain");
  });
  // Created without a handler because the handler needs this server's own URL to redirect back to
  // itself. It is started only after the handler is set.
  LoopbackHttpServer server;
  server.SetHandler([&](const httplib::Request& request, httplib::Response& response) {
    // Every hop sets the same header with its own value, so headers left over from an earlier hop
    // would be noticed.
    response.set_header("X-Served-By", "redirector");
    if (request.path == "/to-landing") response.set_redirect(landing.Url("/page"));
    if (request.path == "/to-file") response.set_redirect("file:///etc/passwd");
    if (request.path == "/to-ftp") response.set_redirect("ftp://127.0.0.1/");
    if (request.path == "/loop") response.set_redirect(server.Url("/loop"));
    if (request.path == "/twice") response.set_redirect(server.Url("/to-landing"));
  });
  ASSERT_TRUE(server.Start());
  struct Case {
    const char* path;
    int maxRedirects;
    HttpResult result;
    long status;
    const char* bodyOrError;
  };
  // "/twice" goes to "/to-landing" and from there to the landing server, which is two redirects: a
  // limit of 2 succeeds and a limit of 1 stops at the second 302. A limit of 0 is no error; the
  // 302 itself becomes the successful answer. In the failing cases the status is that of the last
  // redirect received.
  const Case cases[] = {
      {"/to-landing", 5, HttpResult::Success, 200, "landed"},
      {"/twice", 2, HttpResult::Success, 200, "landed"},
      {"/twice", 1, HttpResult::ConnectionError, 302, "more than 1 redirects"},
      {"/to-landing", 0, HttpResult::Success, 302, ""},
      {"/to-file", 5, HttpResult::ConnectionError, 302, "redirected to the scheme 'file'"},
      {"/to-ftp", 5, HttpResult::ConnectionError, 302, "redirected to the scheme 'ftp'"},
      {"/loop", 3, HttpResult::ConnectionError, 302, "more than 3 redirects"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " with " << c.maxRedirects << " redirects");
    HttpRequestDef def = Request(server.Url(c.path));
    def.maxRedirects = c.maxRedirects;
    const HttpResponse response = Http::GetBlocking(def);
    EXPECT_EQ(response.result, c.result) << response.error;
    EXPECT_EQ(response.status, c.status);
    if (c.result == HttpResult::Success) {
      EXPECT_EQ(response.body, c.bodyOrError);
      // Headers are those of the final answer only.
      EXPECT_EQ(response.Header("X-Served-By"), c.status == 200 ? "landing" : "redirector");
    } else {
      EXPECT_NE(response.error.find(c.bodyOrError), std::string::npos) << response.error;
    }
  }
}

TEST(HttpGetBlocking, InvalidLimitsFallBackToTheDefaultsWithAWarning) {
  LoopbackHttpServer server(
      [](const httplib::Request&, httplib::Response& response) { response.set_content("ok", "text/plain"); });
  HttpRequestDef def = Request(server.Url("/"));
  // NaN compares false with everything, so a plain "less than or equal to zero" test would let it
  // through.
  def.connectTimeoutSeconds = std::numeric_limits<double>::quiet_NaN();
  def.totalTimeoutSeconds = -1;
  def.maxBodyBytes = 0;
  def.maxHeaderBytes = 1u << 20;  // above libcurl's own limit, so it could never hold
  def.maxRedirects = -1;
  LogCapture log;
  // Bad limits do not fail the request. Each one is reported by a separate warning that quotes the
  // rejected value, such as 1u << 20 printed as 1048576.
  const HttpResponse response = Http::GetBlocking(def);
  EXPECT_EQ(response.result, HttpResult::Success) << response.error;
  EXPECT_EQ(log.Count(LogLevel::Warning, "connect timeout of nan s"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "total timeout of -1 s"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "body cap of 0 bytes"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "header cap of 1048576 bytes"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "redirects will not be followed"), 1);
}

TEST(HttpGet, CallbackRunsOnlyInDrainOnTheDrainingThread) {
  LoopbackHttpServer server([](const httplib::Request&, httplib::Response& response) {
    response.set_content("config", "application/json");
  });
  // Clears anything earlier tests left in the queue, so the pending count below can only come from
  // this request.
  MainThreadQueue::Drain();
  int calls = 0;
  std::thread::id callbackThread;
  HttpResponse received;
  // The callback writes plain locals without a lock, which works because it runs on the thread
  // that drains.
  HttpRequestHandle handle = Http::Get(Request(server.Url("/config")), [&](const HttpResponse& response) {
    ++calls;
    callbackThread = std::this_thread::get_id();
    received = response;
  });
  ASSERT_FALSE(handle.IsNull());
  // Wait for the worker to post the answer, without draining: nothing may run yet.
  const auto deadline = Clock::now() + 5s;
  while (MainThreadQueue::Pending() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(MainThreadQueue::Pending(), 1);
  EXPECT_EQ(calls, 0);
  // An answer waiting in the queue does not make the request done; that happens when the callback
  // has run.
  EXPECT_FALSE(handle.Done());

  EXPECT_EQ(MainThreadQueue::Drain(), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_TRUE(handle.Done());
  EXPECT_EQ(received.result, HttpResult::Success);
  EXPECT_EQ(received.body, "config");
  // A second drain shows that the callback was not left in the queue.
  MainThreadQueue::Drain();
  EXPECT_EQ(calls, 1);
}

TEST(HttpGet, FailuresArriveThroughTheCallbackToo) {
  HttpResponse received;
  bool arrived = false;
  // The returned handle is dropped at once, and the callback must still arrive: letting go of a
  // handle does not cancel its request.
  Http::Get(Request("ftp://127.0.0.1/"), [&](const HttpResponse& response) {
    received = response;
    arrived = true;
  });
  ASSERT_TRUE(DrainUntil([&] { return arrived; }));
  EXPECT_EQ(received.result, HttpResult::ConnectionError);
}

TEST(HttpGet, EveryRequestOfABurstIsAnsweredOnceWithItsOwnBody) {
  LoopbackHttpServer server([](const httplib::Request& request, httplib::Response& response) {
    std::this_thread::sleep_for(5ms);
    response.set_content(request.path, "text/plain");
  });
  // More than three full rounds for the pool, so requests have to queue, and the extra one leaves
  // the last round uneven.
  constexpr int kRequests = 3 * Http::kWorkerCount + 1;
  // Sized in advance, so the elements the callbacks write to never move.
  std::vector<int> calls(kRequests, 0);
  std::vector<std::string> bodies(kRequests);
  for (int i = 0; i < kRequests; ++i) {
    // The index is captured by value because the loop has moved on by the time a callback runs.
    Http::Get(Request(server.Url("/item/" + std::to_string(i))), [&, i](const HttpResponse& response) {
      ++calls[i];
      bodies[i] = response.body;
    });
  }
  ASSERT_TRUE(DrainUntil([&] { return std::count(calls.begin(), calls.end(), 1) == kRequests; }));
  // Gives a surplus callback already in the queue the chance to run before the counts are checked.
  MainThreadQueue::Drain();
  for (int i = 0; i < kRequests; ++i) {
    EXPECT_EQ(calls[i], 1) << i;
    EXPECT_EQ(bodies[i], "/item/" + std::to_string(i));
  }
}

TEST(HttpGet, CancelledAfterTheAnswerArrivedTheCallbackNeverRuns) {
  LoopbackHttpServer server(
      [](const httplib::Request&, httplib::Response& response) { response.set_content("ad", "text/plain"); });
  MainThreadQueue::Drain();
  bool called = false;
  HttpRequestHandle handle =
      Http::Get(Request(server.Url("/ad")), [&](const HttpResponse&) { called = true; });
  const auto deadline = Clock::now() + 5s;
  while (MainThreadQueue::Pending() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(MainThreadQueue::Pending(), 1);
  // The answer is already queued at this point, so cancelling has to silence a callback that the
  // next drain would otherwise run.
  handle.Cancel();
  EXPECT_TRUE(handle.Done());
  MainThreadQueue::Drain();
  EXPECT_FALSE(called);
  handle.Cancel();  // a second cancel is harmless
  EXPECT_TRUE(handle.Done());
}

TEST(HttpGet, CancelInFlightAbortsTheTransferAndShutdownDropsTheRest) {
  Gate gate;
  LoopbackHttpServer server([&](const httplib::Request&, httplib::Response& response) {
    gate.Wait();
    response.set_content("late", "text/plain");
  });
  int called = 0;
  HttpRequestDef def = Request(server.Url("/held"));
  // Far longer than the 4 s allowed for shutdown, so a quick return proves that transfers were
  // aborted rather than timed out.
  def.totalTimeoutSeconds = 15;
  HttpRequestHandle cancelled = Http::Get(def, [&](const HttpResponse&) { ++called; });
  // Makes sure the request has reached the server, so the cancel hits a running transfer and not
  // one still in the queue.
  ASSERT_TRUE(gate.WaitForArrival());
  cancelled.Cancel();
  EXPECT_TRUE(cancelled.Done());

  // More requests than workers, all held by the server or queued behind them.
  std::vector<HttpRequestHandle> held;
  // Twice the number of workers, so shutdown meets both running and queued requests.
  for (int i = 0; i < 2 * Http::kWorkerCount; ++i)
    held.push_back(Http::Get(def, [&](const HttpResponse&) { ++called; }));
  const auto start = Clock::now();
  Http::Shutdown();
  EXPECT_LT(Clock::now() - start, 4s) << "shutdown waited for held transfers instead of aborting them";
  // Opened only after shutdown has been timed; earlier, the transfers could have finished normally
  // and hidden a missing abort.
  gate.Open();
  for (const auto& handle : held) EXPECT_TRUE(handle.Done());
  // Leaves time for a stray answer to be posted, so the drain would expose it.
  std::this_thread::sleep_for(50ms);
  MainThreadQueue::Drain();
  EXPECT_EQ(called, 0);

  // The pool starts again on the next request.
  bool answered = false;
  // Uses the same held path, but the gate is now open and the handler answers immediately.
  Http::Get(def, [&](const HttpResponse& response) { answered = response.result == HttpResult::Success; });
  EXPECT_TRUE(DrainUntil([&] { return answered; }));
}

TEST(LoopbackHttpServer, RestartsOnAFreePortAndSwapsHandlersWhileServing) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  EXPECT_EQ(Http::GetBlocking(Request(server.Url("/"))).status, 404);  // no handler yet
  server.SetHandler(
      [](const httplib::Request&, httplib::Response& response) { response.set_content("a", "text/plain"); });
  EXPECT_EQ(Http::GetBlocking(Request(server.Url("/"))).body, "a");
  server.Stop();
  ASSERT_TRUE(server.Start());
  ASSERT_GT(server.Port(), 0);
  server.SetHandler(
      [](const httplib::Request&, httplib::Response& response) { response.set_content("b", "text/plain"); });
  EXPECT_EQ(Http::GetBlocking(Request(server.Url("/"))).body, "b");
  // The count covers the 404 sent without a handler and carries on across the restart: one request
  // before the first handler, one for "a" and one for "b".
  EXPECT_EQ(server.RequestCount(), 3);
}

TEST(HttpRequestHandle, EmptyHandleDoesNothing) {
  HttpRequestHandle handle;
  EXPECT_TRUE(handle.IsNull());
  // An empty handle is not done, unlike a cancelled one, so code that polls for completion must
  // check for null first.
  EXPECT_FALSE(handle.Done());
  handle.Cancel();
  EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace engine
