// Hostile servers against every download the services make: the reachability check and the
// network time of the remove-ads clock. Each broken answer fails with its own named error before the
// request's (shortened) deadline, and the service falls back as it does for an unreachable server.
#include <functional>

#include "services_fixture.h"
#include "tests/support/raw_tcp_server.h"
#include "tests/support/self_signed.h"

namespace game::test {
namespace {

using engine::LogLevel;
using testsupport::RawTcpServer;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTestBodyCap = 1000;

// Servers for each kind of broken answer: an HTTP server for redirects and oversize bodies, a raw
// one for answers no HTTP library sends, and one with a certificate nobody trusts.
class HostileServers {
 public:
  HostileServers()
      : raw_([](RawTcpServer::Connection& c) { AnswerRaw(c); }),
        tls_(std::make_unique<httplib::SSLServer>(identity_.cert.get(), identity_.key.get()), "https") {
    http_.SetHandler([this](const httplib::Request& request, httplib::Response& response) {
      AnswerHttp(request, response);
    });
    tls_.SetHandler([](const httplib::Request&, httplib::Response& response) {
      response.set_header("Date", FormatHttpDate(kServerNow));
      response.set_content("untrusted", "text/plain");
    });
    started_ = identity_.Valid() && http_.Start() && tls_.Start() && raw_.Port() > 0;
  }
  bool Started() const { return started_; }
  std::string Http(std::string_view path) const { return http_.Url(path); }
  std::string Raw(std::string_view path) const { return raw_.Url(path); }
  std::string Tls() const { return tls_.Url("/"); }

 private:
  void AnswerHttp(const httplib::Request& request, httplib::Response& response) {
    response.set_header("Date", FormatHttpDate(kServerNow));
    if (request.path == "/to-file") response.set_redirect("file:///etc/passwd");
    if (request.path == "/to-ftp") response.set_redirect("ftp://127.0.0.1/");
    if (request.path == "/loop") response.set_redirect(http_.Url("/loop"));
    const auto oversize = std::make_shared<std::string>(2 * kTestBodyCap, 'x');
    if (request.path == "/oversize") response.set_content(*oversize, "text/plain");
    if (request.path == "/oversize-unannounced") {
      // Chunked: no Content-Length, so only the bytes as they arrive can tell.
      response.set_chunked_content_provider(
          "text/plain", [oversize](std::size_t offset, httplib::DataSink& sink) {
            const std::size_t step = std::min<std::size_t>(300, oversize->size() - offset);
            if (step > 0) sink.write(oversize->data() + offset, step);
            if (offset + step == oversize->size()) sink.done();
            return true;
          });
    }
  }

  static void AnswerRaw(RawTcpServer::Connection& c) {
    const std::string& head = c.RequestHead();
    const auto asked = [&](std::string_view path) {
      return head.starts_with("GET " + std::string(path) + " ");
    };
    const std::string ok = "HTTP/1.1 200 OK\r\nDate: " + FormatHttpDate(kServerNow) + "\r\n";
    if (asked("/trickle")) {
      c.Send(ok + "Content-Length: 1000\r\n\r\n");
      while (c.Send("x") && c.Pause(20ms)) {
      }
    } else if (asked("/stall")) {
      c.Send(ok + "Content-Length: 1000\r\n\r\n");
      c.Pause(30s);
    } else if (asked("/truncated")) {
      c.Send(ok + "Content-Length: 100\r\n\r\n0123456789");
    } else if (asked("/garbage")) {
      c.Send(std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 not http at all\n", 28));
    }
  }

  testsupport::SelfSignedIdentity identity_;
  testsupport::LoopbackHttpServer http_;
  RawTcpServer raw_;
  testsupport::LoopbackHttpServer tls_;
  bool started_ = false;
};

// Cases that only a deadline can end get a short one; the others end by themselves and keep a long
// one, so a loaded machine (a slow TLS handshake) does not turn their failure into a time-out.
constexpr double kShortDeadlineSeconds = 0.5;
constexpr double kLongDeadlineSeconds = 10;

struct HostileCase {
  const char* what;
  std::function<std::string(const HostileServers&)> url;
  const char* error;  // the named error the failure carries
  double deadlineSeconds = kLongDeadlineSeconds;
};

const std::vector<HostileCase>& HostileCases() {
  static const std::vector<HostileCase> cases = {
      {"a redirect to file:", [](auto& s) { return s.Http("/to-file"); }, "redirected to the scheme 'file'"},
      {"a redirect to ftp:", [](auto& s) { return s.Http("/to-ftp"); }, "redirected to the scheme 'ftp'"},
      // "more than 2 redirects" for the reachability check, 5 for the time server.
      {"a redirect loop", [](auto& s) { return s.Http("/loop"); }, "more than"},
      {"an oversize body with a Content-Length", [](auto& s) { return s.Http("/oversize"); },
       "body larger than the cap of 1000 bytes"},
      {"an oversize body without a Content-Length", [](auto& s) { return s.Http("/oversize-unannounced"); },
       "body larger than the cap of 1000 bytes"},
      {"a trickle", [](auto& s) { return s.Raw("/trickle"); }, "timed out while the body arrived",
       kShortDeadlineSeconds},
      {"a stall after the headers", [](auto& s) { return s.Raw("/stall"); },
       "timed out while the body arrived, after 0 bytes", kShortDeadlineSeconds},
      {"a truncated body", [](auto& s) { return s.Raw("/truncated"); },
       "the body was cut short after 10 bytes"},
      {"garbage", [](auto& s) { return s.Raw("/garbage"); }, "the answer is not HTTP"},
      {"a self-signed certificate", [](auto& s) { return s.Tls(); }, "TLS failed"},
  };
  return cases;
}

// Short deadlines and a small body cap for the download under attack, restored afterwards. The
// other download keeps its own limits: it talks to the fixture's well-behaved server.
class NetworkCampaignTest : public ServicesTest {
 protected:
  void TearDown() override {
    Orva::reachabilityLimits = savedReachability;
    MyRemoveAds::timeRequestLimits = savedTimeRequest;
    ServicesTest::TearDown();
  }
  static void Limit(engine::HttpRequestDef& limits, const HostileCase& c) {
    limits.connectTimeoutSeconds = c.deadlineSeconds;
    limits.totalTimeoutSeconds = c.deadlineSeconds;
    limits.maxBodyBytes = kTestBodyCap;
  }

  // Far beyond the short deadline and far below the servers' stalls (30 s): a deadline that does not
  // hold shows, a slow machine does not.
  static constexpr auto kWellWithinTheStall = 5s;
  const engine::HttpRequestDef savedReachability = Orva::reachabilityLimits;
  const engine::HttpRequestDef savedTimeRequest = MyRemoveAds::timeRequestLimits;
  HostileServers servers;
};

TEST_F(NetworkCampaignTest, TheReachabilityCheckAnswersOfflineForEveryBrokenAnswer) {
  ASSERT_TRUE(servers.Started());
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.what);
    Limit(Orva::reachabilityLimits, c);
    engine::Settings::SetString(ServiceSettings::kReachabilityURL, c.url(servers));
    log.Clear();
    const auto start = Clock::now();
    EXPECT_FALSE(Orva::IsInternetConnected());
    EXPECT_LT(Clock::now() - start, kWellWithinTheStall);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.error), 1);

    // The remove-ads clock probes the same way and falls back to the device clock.
    log.Clear();
    StartHub();
    EXPECT_EQ(log.Count(LogLevel::Warning, c.error), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no internet connection"), 1);
    EXPECT_EQ(removeAds().connectrionRetries, 0);
    EXPECT_LT(std::chrono::abs(removeAds().TrustedNow() - MyTools::Now()), 1s) << "the device clock";
  }
}

TEST_F(NetworkCampaignTest, TheNetworkTimeFallsBackToTheDeviceClockForEveryBrokenAnswer) {
  ASSERT_TRUE(servers.Started());
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.what);
    Limit(MyRemoveAds::timeRequestLimits, c);
    engine::Settings::SetString(ServiceSettings::kTimeServerURL, c.url(servers));
    log.Clear();
    const auto start = Clock::now();
    // The hub as StartHub builds it, with one retry instead of three to keep the stalls short (the
    // first request goes out only once the reachability check has answered).
    NewWorld();
    hub = BuildServiceHub(*world, OrvaDef{Channel::GooglePlay, FillingDef()});
    removeAds().maxRetries = 1;
    Frame();
    WaitForClock();
    // Two requests, each ended by its deadline at the latest.
    EXPECT_LT(Clock::now() - start, 2 * kWellWithinTheStall);
    EXPECT_EQ(removeAds().connectrionRetries, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no retries are left"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, std::string("time server request failed (") + c.error), 2);
    EXPECT_LT(std::chrono::abs(removeAds().curNetDateTime - MyTools::Now()), 1s) << "the device clock";
    EXPECT_LT(std::chrono::abs(removeAds().TrustedNow() - MyTools::Now()), 1s);
    EXPECT_FALSE(engine::SaveFileStore::HasKey(MyRemoveAds::C_FirstLogin));
    // The game goes on: the screen opens on the device clock.
    removeAds().StartShowRemoveAdsUI();
    ASSERT_TRUE(removeAds().removeAdsUI);
    EXPECT_TRUE(removeAds().removeAdsUI->removeAdsPanel->activeSelf());
  }
}

}  // namespace
}  // namespace game::test
