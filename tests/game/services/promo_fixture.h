#pragma once
// The cross-promotion test fixture: a data folder of its own, a hub carrying MyAds, a loopback
// server that serves named files (and records the order and overlap of the requests), small PNG
// icons and short video files made in memory, and frames that let loopback answers arrive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/net/http.h"
#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "game/services/my_ads.h"
#include "game/services/orva.h"
#include "game/services/promo_cache.h"
#include "tests/support/loopback_http.h"
#include "tests/support/temp_folder.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace game::test {

using namespace std::chrono_literals;

inline constexpr std::string_view kOwnIdentifier = "com.ossuary.game";

// A 4 x 4 PNG of one colour.
inline std::string PngIcon(std::uint8_t red) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {red, 40, 80, 255});
  std::string png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
      },
      &png, 4, 4, 4, rgba.data(), 16);
  return png;
}

// A raw YUV4MPEG2 video of 16 x 16 pixels at 25 frames a second: `frames` / 25 seconds long.
inline std::string Trailer(int frames) {
  std::string video = "YUV4MPEG2 W16 H16 F25:1 Ip A1:1 C420jpeg\n";
  for (int i = 0; i < frames; ++i) video += "FRAME\n" + std::string(16 * 16 * 3 / 2, char(16 + i));
  return video;
}

// One advert line of an icon file: "<n>\t<name>\t<identifier>\t<priority>\t<media>\t<store>\t-".
inline std::string IconLine(std::string_view name, std::string_view identifier, int priority,
                            std::string_view media, std::string_view store) {
  return fmt::format("{0}\t{0}\t{1}\t{2}\t{3}\t{4}\t-", name, identifier, priority, media, store);
}
// One line of a video file; `landscape` writes "1" in field 6, and the title follows.
inline std::string VideoLine(std::string_view name, int priority, std::string_view media, bool landscape,
                             std::string_view title, std::string_view store = "https://store.example/v") {
  return fmt::format("{0}\t{0}\tcom.maker.{0}\t{1}\t{2}\t{3}\t{4}\t{5}\t-", name, priority, media, store,
                     landscape ? "1" : "0", title);
}

class PromoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThreadQueue::Drain();
    engine::Application::SetPersistentDataPath(folder.Path());
    engine::Application::SetIdentifier(std::string(kOwnIdentifier));
    engine::Settings::Open(folder.Path());
    engine::Random::InitState(7);
    savedLimits = {MyAds::configRequestLimits, MyAds::iconRequestLimits, MyAds::videoRequestLimits};
    for (engine::HttpRequestDef* limits :
         {&MyAds::configRequestLimits, &MyAds::iconRequestLimits, &MyAds::videoRequestLimits}) {
      limits->connectTimeoutSeconds = 2;
      limits->totalTimeoutSeconds = 5;
    }
    server.SetHandler(
        [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
    ASSERT_TRUE(server.Start());
    engine::Application::SetUrlOpener([this](std::string_view url) {
      opened.emplace_back(url);
      return true;
    });
    NewRun();
  }
  void TearDown() override {
    world.reset();
    engine::MainThreadQueue::Drain();
    engine::Http::Shutdown();
    engine::Application::SetUrlOpener({});
    engine::Application::SetPersistentDataPath({});
    engine::Settings::Close();
    MyAds::configRequestLimits = savedLimits[0];
    MyAds::iconRequestLimits = savedLimits[1];
    MyAds::videoRequestLimits = savedLimits[2];
    MyAds::cacheByteCap = PromoCache::kDefaultByteCap;
  }

  // A new world with a new hub: what a later run of the game sees (the cache folder stays).
  void NewRun() {
    world.reset();
    world = std::make_unique<engine::World>();
    engine::Object& hub = world->CreateObject("Orva");
    hub.AddComponent<Orva>();
    hub.AddComponent<MyAds>();
    Frame();
  }

  // Serves `body` at `path` of the loopback server (404 for paths never served).
  void Publish(const std::string& path, std::string body, int status = 200) {
    std::lock_guard lock(mutex);
    files[path] = {status, std::move(body)};
  }
  std::string Url(std::string_view path) const { return server.Url(path); }
  std::vector<std::string> Requested() {
    std::lock_guard lock(mutex);
    return requested;
  }
  int RequestsFor(const std::string& path) {
    const auto all = Requested();
    return int(std::count(all.begin(), all.end(), path));
  }

  // One frame, after every loopback answer asked for has arrived.
  void Frame() {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (engine::Http::Outstanding() > 0 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(200us);
    world->Step(1.f / 60.f);
  }
  void RunFor(double seconds) {
    for (auto frames = std::llround(seconds * 60.0); frames > 0; --frames) Frame();
  }
  // Frames until no download of either kind runs (at most 10 real seconds).
  void FinishDownloads() {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    Frame();
    while ((ads().IconDownloadsRunning() || ads().VideoDownloadsRunning()) &&
           std::chrono::steady_clock::now() < limit)
      Frame();
    ASSERT_FALSE(ads().IconDownloadsRunning() || ads().VideoDownloadsRunning()) << "downloads did not end";
  }

  // Publishes an icon file of these lines (after the header) and reads it through the entry point.
  void DownloadIcons(const std::vector<std::string>& lines, std::string_view ending = "\n") {
    std::string text = "Id\tName\tIdentifier\tPriority\tIcon\tStore\tNote";
    for (const auto& line : lines) text += "\n" + line;
    Publish("/icons.txt", text + std::string(ending));
    ads().showIconAd = true;
    ads().iconAdConfigURL = Url("/icons.txt");
    ads().DownloadIconAdConfigTxt();
    FinishDownloads();
  }
  void DownloadVideos(const std::vector<std::string>& lines) {
    std::string text = "Id\tName\tIdentifier\tPriority\tVideo\tStore\tLandscape\tTitle\tNote";
    for (const auto& line : lines) text += "\n" + line;
    Publish("/videos.txt", text + "\n");
    ads().showVideoAd = true;
    ads().videoAdConfigURL = Url("/videos.txt");
    ads().DownloadVideoAdConfigTxt();
    FinishDownloads();
  }

  MyAds& ads() { return *MyAds::OfHub(); }
  std::filesystem::path Cache() const { return folder / "ADCache"; }
  std::vector<std::string> CacheFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Cache(), error))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempFolder folder{"promo"};
  engine::LogCapture log;
  testsupport::LoopbackHttpServer server;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> opened;
  int mostAtOnce = 0;  // the most requests the server was answering at the same time

 private:
  void Serve(const httplib::Request& request, httplib::Response& response) {
    {
      std::lock_guard lock(mutex);
      requested.push_back(request.path);
      mostAtOnce = std::max(mostAtOnce, ++inFlight);
    }
    std::this_thread::sleep_for(2ms);  // long enough for a second request to overlap, were one sent
    std::lock_guard lock(mutex);
    --inFlight;
    const auto file = files.find(request.path);
    if (file == files.end()) {
      response.status = 404;
      return;
    }
    response.status = file->second.first;
    response.set_content(file->second.second, "application/octet-stream");
  }

  std::mutex mutex;
  std::map<std::string, std::pair<int, std::string>> files;
  std::vector<std::string> requested;
  int inFlight = 0;
  std::vector<engine::HttpRequestDef> savedLimits;
};

}  // namespace game::test
