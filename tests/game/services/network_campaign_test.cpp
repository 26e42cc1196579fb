// Hostile servers against every download the services make: the reachability check, the network
// time of the remove-ads clock, the remote configuration and the cross-promotion files, icons and
// trailers. Each broken answer fails with its own named error before the request's (shortened)
// deadline, and the service falls back as it does for an unreachable server.
#include <functional>
#include <map>

#include "game/services/my_ads.h"
#include "sdk/analytics/http_remote_config.h"
#include "services_fixture.h"
#include "tests/game/services/promo_fixture.h"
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
  void SetUp() override {
    ServicesTest::SetUp();
    engine::Application::SetPersistentDataPath(folder.Path());
  }
  void TearDown() override {
    Orva::reachabilityLimits = savedReachability;
    MyRemoveAds::timeRequestLimits = savedTimeRequest;
    MyAds::configRequestLimits = savedPromoLimits[0];
    MyAds::iconRequestLimits = savedPromoLimits[1];
    MyAds::videoRequestLimits = savedPromoLimits[2];
    ServicesTest::TearDown();
    engine::Application::SetPersistentDataPath({});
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
  const std::vector<engine::HttpRequestDef> savedPromoLimits = {
      MyAds::configRequestLimits, MyAds::iconRequestLimits, MyAds::videoRequestLimits};
  HostileServers servers;
};

// A well-behaved server of named files, for the parts of a download that are not under attack.
class FileServer {
 public:
  FileServer() {
    http_.SetHandler([this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      const auto file = files_.find(request.path);
      if (file == files_.end()) {
        response.status = 404;
        return;
      }
      response.set_content(file->second, "application/octet-stream");
    });
  }
  bool Start() { return http_.Start(); }
  std::string Publish(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(body);
    return http_.Url(path);
  }

 private:
  testsupport::LoopbackHttpServer http_;
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
};

// An icon or video file listing these adverts (name, media address), each of priority 50.
std::string IconFile(const std::vector<std::pair<std::string, std::string>>& adverts) {
  std::string text = "Id\tName\tIdentifier\tPriority\tIcon\tStore\tNote\n";
  for (const auto& [name, media] : adverts)
    text += IconLine(name, "com.maker." + name, 50, media, "https://store.example/" + name) + "\n";
  return text;
}
std::string VideoFile(const std::vector<std::pair<std::string, std::string>>& adverts) {
  std::string text = "Id\tName\tIdentifier\tPriority\tVideo\tStore\tLandscape\tTitle\tNote\n";
  for (const auto& [name, media] : adverts) text += VideoLine(name, 50, media, true, name) + "\n";
  return text;
}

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

TEST_F(NetworkCampaignTest, TheRemoteConfigurationKeepsItsValuesForEveryBrokenAnswer) {
  ASSERT_TRUE(servers.Started());
  FileServer good;
  ASSERT_TRUE(good.Start());
  const std::string document = good.Publish("/config.json", R"({"adsRate": 150})");
  NewWorld();  // frames deliver the answers
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.what);
    sdk::analytics::HttpRemoteConfigDef def;
    def.connectTimeoutSeconds = c.deadlineSeconds;
    def.totalTimeoutSeconds = c.deadlineSeconds;
    def.maxDocumentBytes = kTestBodyCap;
    sdk::analytics::HttpRemoteConfig config(std::move(def));
    config.SetDefaults({{"adsRate", std::int64_t{90}}});
    engine::Settings::SetString(sdk::analytics::kRemoteConfigURLSetting, c.url(servers));
    log.Clear();
    const auto start = Clock::now();
    std::optional<sdk::analytics::FetchOutcome> outcome;
    config.Fetch(0s, [&](sdk::analytics::FetchOutcome o) { outcome = o; });
    ASSERT_TRUE(StepUntil([&] { return outcome.has_value(); }));
    EXPECT_LT(Clock::now() - start, kWellWithinTheStall);
    EXPECT_EQ(*outcome, sdk::analytics::FetchOutcome::Faulted);
    EXPECT_EQ(log.Count(LogLevel::Warning, std::string("no usable answer (connection error: ") + c.error), 1);
    EXPECT_EQ(config.Info().lastFailureReason, sdk::analytics::FetchFailureReason::Error);
    EXPECT_EQ(config.GetValue("adsRate").AsLong(), 90) << "the default serves";

    // The game goes on: the next fetch from a working server brings the server's value.
    engine::Settings::SetString(sdk::analytics::kRemoteConfigURLSetting, document);
    outcome.reset();
    config.Fetch(0s, [&](sdk::analytics::FetchOutcome o) { outcome = o; });
    ASSERT_TRUE(StepUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, sdk::analytics::FetchOutcome::Completed);
    config.Activate();
    EXPECT_EQ(config.GetValue("adsRate").AsLong(), 150);
  }
}

// The cross-promotion downloads under attack: each configuration file, then an icon and a trailer
// listed before a good one.
class PromoCampaignTest : public NetworkCampaignTest {
 protected:
  void SetUp() override {
    NetworkCampaignTest::SetUp();
    ASSERT_TRUE(good.Start());
    StartHub();
  }
  MyAds& myAds() { return *orva().myAds(); }
  static void LimitAll(const HostileCase& c) {
    for (engine::HttpRequestDef* limits :
         {&MyAds::configRequestLimits, &MyAds::iconRequestLimits, &MyAds::videoRequestLimits})
      Limit(*limits, c);
  }
  // Frames until no cross-promotion download runs; the time it took.
  Clock::duration FinishDownloads() {
    const auto start = Clock::now();
    EXPECT_TRUE(
        StepUntil([this] { return !myAds().IconDownloadsRunning() && !myAds().VideoDownloadsRunning(); }));
    return Clock::now() - start;
  }
  FileServer good;
};

TEST_F(PromoCampaignTest, TheConfigurationFilesDownloadNothingForEveryBrokenAnswer) {
  ASSERT_TRUE(servers.Started());
  for (const bool video : {false, true}) {
    for (const HostileCase& c : HostileCases()) {
      SCOPED_TRACE(std::string(video ? "videos: " : "icons: ") + c.what);
      LimitAll(c);
      log.Clear();
      if (video) {
        myAds().videoAdConfigURL = c.url(servers);
        myAds().DownloadVideoAdConfigTxt();
      } else {
        myAds().iconAdConfigURL = c.url(servers);
        myAds().DownloadIconAdConfigTxt();
      }
      EXPECT_LT(FinishDownloads(), kWellWithinTheStall);
      EXPECT_EQ(log.Count(LogLevel::Warning, std::string("download failed (") + c.error), 1);
      EXPECT_TRUE(myAds().IconAdIdsList.empty());
      EXPECT_TRUE(myAds().VideoAdIdsList.empty());
      EXPECT_FALSE(myAds().HasIconAd());
      EXPECT_FALSE(myAds().HasVideoAd());
    }
  }
  // The game goes on: a good file read afterwards brings its icon.
  myAds().iconAdConfigURL =
      good.Publish("/icons.txt", IconFile({{"Good", good.Publish("/good.png", PngIcon(9))}}));
  myAds().DownloadIconAdConfigTxt();
  FinishDownloads();
  ASSERT_TRUE(myAds().GetCurIconSprite().has_value());
  EXPECT_EQ(myAds().curIconAdName, "Good");
}

TEST_F(PromoCampaignTest, AnIconOrATrailerIsSkippedForEveryBrokenAnswerAndTheNextOneComes) {
  ASSERT_TRUE(servers.Started());
  const std::string goodIcon = good.Publish("/good.png", PngIcon(9));
  const std::string goodTrailer = good.Publish("/good.mp4", Trailer(2));  // under the test cap
  int run = 0;
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.what);
    LimitAll(c);
    StartHub();  // a new run: an advert that failed is not tried again in the same one
    // A new file each time, so the cache of an earlier case does not answer for this one.
    const std::string suffix = std::to_string(++run);
    myAds().iconAdConfigURL =
        good.Publish("/icons" + suffix + ".txt", IconFile({{"Bad", c.url(servers)}, {"Good", goodIcon}}));
    myAds().videoAdConfigURL = good.Publish("/videos" + suffix + ".txt",
                                            VideoFile({{"Bad", c.url(servers)}, {"Good", goodTrailer}}));
    log.Clear();
    myAds().DownloadIconAdConfigTxt();
    myAds().DownloadVideoAdConfigTxt();
    // Both chains run at once, so the two broken downloads share one deadline's wait.
    EXPECT_LT(FinishDownloads(), kWellWithinTheStall);
    EXPECT_EQ(log.Count(LogLevel::Warning, "cross-promotion icon 1 (Bad): download of"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "cross-promotion video 1 (Bad): download of"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, std::string("failed (") + c.error), 2);
    EXPECT_EQ(myAds().HasDownloadedIconAdIdsList, std::vector<int>{2});
    EXPECT_EQ(myAds().HasDownloadedVideoAdIdsList, std::vector<int>{2});
    // The game goes on with the adverts that came.
    ASSERT_TRUE(myAds().GetCurIconSprite().has_value());
    EXPECT_EQ(myAds().curIconAdName, "Good");
    ASSERT_TRUE(myAds().HasVideoAd());
    EXPECT_EQ(myAds().curVideoAdName, "Good");
  }
}

}  // namespace
}  // namespace game::test
