#pragma once
// The services test fixture: stores in a scratch folder, a loopback time server whose Date header
// the test sets, a device clock that follows the frame loop's real time (plus a jump the test
// sets), a recorder of analytics reports, and a hub built with the test's simulated networks.
#include <gtest/gtest.h>
#include <stdlib.h>
#include "engine/net/http.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "game/services/ad_analytics.h"
#include "game/services/ad_networks.h"
#include "game/services/ads.h"
#include "game/services/my_admob_ads.h"
#include "game/services/my_consts.h"
#include "game/services/my_game_config.h"
#include "game/services/my_kestrin_ads.h"
#include "game/services/my_remove_ads.h"
#include "game/services/my_tools.h"
#include "game/services/orva.h"
#include "game/services/remove_ads_ui.h"
#include "game/services/service_hub.h"
#include "game/services/service_settings.h"
#include "game/state/xm_data.h"
#include "tests/support/loopback_http.h"
#include "tests/support/temp_folder.h"

namespace game::test {

using namespace std::chrono_literals;

// Units of this game's row (MyAdIds).
inline const std::string kBannerHigh = "ossuary-sim/1000000001", kBannerMid = "ossuary-sim/1000000002",
                         kBannerAll = "ossuary-sim/1000000003";
inline const std::string kRewardHigh = "ossuary-sim/2000000001", kRewardMid = "ossuary-sim/2000000002",
                         kRewardAll = "ossuary-sim/2000000003";
inline const std::string kVideoHigh = "ossuary-sim/3000000001", kVideoMid = "ossuary-sim/3000000002",
                         kVideoAll = "ossuary-sim/3000000003";

inline constexpr DateTime kServerNow{std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + 9h + 26min +
                                     7s};
// The device clock is three hours behind the server's: trusted times must follow the server.
inline constexpr DateTime kDeviceStart = kServerNow - 3h;

// A def whose every unit fills after 0.5 s and whose viewer watches 10 s videos to the end.
inline sdk::ads::AdSimDef FillingDef() {
  sdk::ads::AdSimDef def;
  def.primary.initDelaySeconds = 1.0;
  def.secondary.initDelaySeconds = 1.0;
  def.defaultUnit.loadLatencySeconds = 0.5;
  def.defaultUnit.videoSeconds = 10;
  return def;
}
inline void NeverFills(sdk::ads::NetworkDef& network, std::initializer_list<std::string> units) {
  for (const auto& unit : units) network.units[unit].fillProbability = 0;
}

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThreadQueue::Drain();
    GameData = {};
    engine::Application::SetIdentifier(std::string(MyGameConfig::kOwnIdentifier));
    OpenStores();
    timeServer.SetHandler([this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard lock(mutex);
      if (dateHeader) response.set_header("Date", *dateHeader);
      response.status = timeServerStatus;
      response.set_content("time", "text/plain");
    });
    ASSERT_TRUE(timeServer.Start());
    engine::Settings::SetString(ServiceSettings::kTimeServerURL, timeServer.Url("/time"));
    engine::Settings::SetString(ServiceSettings::kReachabilityURL, timeServer.Url("/"));
    MyTools::SetDeviceClock([this] {
      const auto real = std::chrono::duration<double>(engine::Time::realtimeSinceStartup());
      return kDeviceStart + std::chrono::duration_cast<TimeSpan>(real) + clockJump;
    });
    AdAnalytics::SetSink({.initFirebase = {},
                          .impression = {},
                          .reward = [this](std::string_view network, AdPlacement placement) {
                            rewards.push_back(std::string(network) + ":" + AdPlacementName(placement));
                          }});
    RegisterServiceResources();
  }
  void TearDown() override {
    world.reset();
    engine::MainThreadQueue::Drain();
    CloseStores();
    MyTools::SetDeviceClock({});
    AdAnalytics::SetSink({});
    engine::Time::SetTimeScale(1);
    engine::Application::SetFocus(true);
    engine::Application::SetPaused(false);
  }

  void OpenStores() {
    engine::Settings::Open(folder.Path());
    engine::SaveFileStore::Open(folder.Path());
    engine::ProtectedStore::Open(folder.Path());
  }
  void CloseStores() {
    engine::ProtectedStore::Close();
    engine::SaveFileStore::Close();
    engine::Settings::Close();
  }

  void SetDate(std::optional<std::string> header) {
    std::lock_guard lock(mutex);
    dateHeader = std::move(header);
  }

  // A world with a hub; waits for the remove-ads clock fetch it starts.
  void StartHub(sdk::ads::AdSimDef def = FillingDef(), Channel channel = Channel::GooglePlay) {
    NewWorld();
    hub = BuildServiceHub(*world, OrvaDef{channel, std::move(def)});
    Frame();
    WaitForClock();
  }
  // The hub and the services started as the loading screen starts them.
  void StartServices(sdk::ads::AdSimDef def = FillingDef()) {
    StartHub(std::move(def));
    ads().InitServices();
  }

  void NewWorld() {
    world.reset();  // one world at a time
    world = std::make_unique<engine::World>();
  }
  // One frame; loopback answers already asked for arrive before it, as a network that answers
  // within the frame would (simulated time runs far faster than real time here).
  void Frame() {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (engine::Http::Outstanding() > 0 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(200us);
    world->Step(1.f / 60.f);
  }
  // Frames until `done` holds, giving loopback requests real time to answer (at most 10 real s).
  template <class F>
  bool StepUntil(F done) {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      Frame();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  void WaitForClock() {
    ASSERT_TRUE(StepUntil([this] { return world->routineCount() == 0 || !Fetching(); }));
  }
  bool Fetching() { return removeAds().RunningRoutines("IEStartGetNetDateTime") > 0; }
  void RunFor(double seconds) {
    for (auto frames = std::llround(seconds * 60.0); frames > 0; --frames) Frame();
  }

  Orva& orva() { return *Orva::Instance; }
  Ads& ads() { return *orva().ads(); }
  MyAdmobAds& admob() { return *orva().myAdmobAds(); }
  MyKestrinAds& kestrin() { return *orva().myKestrinAds(); }
  MyRemoveAds& removeAds() { return *orva().myRemoveAds(); }
  sdk::ads::AdSimulation& sim() { return *orva().adNetworks()->Simulation(); }

  testsupport::TempFolder folder{"services"};
  engine::LogCapture log;
  testsupport::LoopbackHttpServer timeServer;
  std::mutex mutex;
  std::optional<std::string> dateHeader = FormatHttpDate(kServerNow);
  std::atomic<int> timeServerStatus = 200;
  TimeSpan clockJump{0};
  std::vector<std::string> rewards;
  std::unique_ptr<engine::World> world;
  engine::Ref<engine::Object> hub;
};

}  // namespace game::test
