#pragma once
// An arena visit with the service hub in front of it, as a run has them: the three stores in a
// scratch folder, the simulated ad networks with a person at the advert screen (the test decides
// what the viewer does), the arena scene, and a stand-in for the reward dispatch that revives the
// player a second after a continue video's reward, as the offer screens' dispatch does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/storage/settings.h"
#include "engine/storage/typed_store.h"
#include "engine/ui/ui_driver.h"
#include "framework/pause.h"
#include "framework/player_damage_handler.h"
#include "framework/player_events.h"
#include "framework/timer.h"
#include "game/level/screen_history.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/game_resources.h"
#include "game/services/ad_networks.h"
#include "game/services/ads.h"
#include "game/services/my_admob_ads.h"
#include "game/services/my_kestrin_ads.h"
#include "game/services/orva.h"
#include "game/services/service_hub.h"
#include "game/state/combat_tally.h"
#include "game/state/xm_data.h"
#include "sdk/ads/ad_screen.h"
#include "sdk/ads/ad_simulation.h"
#include "sdk/localization/localization.h"
#include "tests/support/no_offer_screen.h"
#include "tests/support/temp_folder.h"

namespace game::test {

struct VisitDef {
  std::string arena = "MazeWall";
  bool videos = true;  // the ad services start, so a rewarded video is there when the player dies
};

class LevelFlowTest : public ::testing::Test {
 protected:
  void StartVisit(const VisitDef& def = {}) {
    engine::MainThreadQueue::Drain();
    XM_Data = {};
    GameData = {};
    OpenStores();
    RegisterGameResources();
    RegisterServiceResources();
    sdk::localization::Get().LoadTable("Localization");
    sdk::localization::Get().SetLanguage("English");
    if (!engine::Scenes::Exists("Home"))
      engine::Scenes::Register("Home", [](engine::World& w) { w.CreateObject("HomeScreen"); });
    engine::Random::InitState(7);
    world = std::make_unique<engine::World>();
    sdk::ads::AdSimDef ads;
    ads.defaultUnit.loadLatencySeconds = 0.2;
    BuildServiceHub(*world, OrvaDef{Channel::GooglePlay, ads});
    adScreen().SetPersonDriving(true);
    if (def.videos) Orva::Instance->ads()->InitServices();
    XM_Data.CurrentSelectedMap = MyMapOfScene(def.arena);
    ASSERT_TRUE(world->LoadSceneNow(def.arena));
    Frames(1);
    testsupport::PlayWithoutTheOfferScreen();
    Seconds(0.5f);  // start, both spawning routines
    if (def.videos) {
      for (int i = 0; i < 600 && !hubAds().HasRewardAd(); ++i) Frames(1);
      ASSERT_TRUE(hubAds().HasRewardAd()) << "the simulated network fills a rewarded video";
    }
  }
  void TearDown() override {
    world.reset();
    engine::MainThreadQueue::Drain();
    CloseStores();
    engine::Time::SetTimeScale(1);
    // The next test, of this fixture or not, starts from the run's defaults.
    XM_Data = {};
    GameData = {};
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
  // What a restart of the game reads back.
  void ReopenStores() {
    CloseStores();
    OpenStores();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.f / 60.f);
  }
  void Seconds(float s) { Frames(int(s * 60.f + 0.5f)); }

  XM_GameUI& ui() { return *XM_GameUI::Instance; }
  Ads& hubAds() { return *Orva::Instance->ads(); }
  sdk::ads::AdScreen& adScreen() { return Orva::Instance->adNetworks()->Simulation()->Screen(); }
  framework::PlayerDamageHandler& health() { return *ui().myDamageHandler; }
  framework::PlayerEvents& events() { return *ui().myPlayerEvent; }
  engine::ui::UiDriver driver() { return engine::ui::UiDriver(*world); }

  // The player takes a deadly hit, as an enemy's would arrive.
  void KillPlayer() { world->SendMessage(*ui().Player, "Damage", 1000.f); }
  bool Shown(const engine::Ref<engine::Object>& panel) { return panel && panel->activeInHierarchy(); }
  bool Shown(std::string_view pathOrName) {
    engine::Object* o = driver().Locate(pathOrName);
    return o && o->activeInHierarchy();
  }
  const std::vector<std::string>& Screens() { return ScreenHistory::Of(*world).shown; }
  // The rewarded video on screen plays to its end and is closed, as a person who watched it would.
  void WatchVideo() {
    ASSERT_TRUE(adScreen().Showing());
    adScreen().WatchToEnd();
    Frames(2);
    adScreen().PressClose();
    Frames(2);
  }
  // The networks have no rewarded video any more.
  void LoseVideos() {
    Orva::Instance->myAdmobAds()->hasRewardAdLoaded = false;
    Orva::Instance->myKestrinAds()->hasRewardAdLoaded = false;
  }

  testsupport::TempFolder folder{"level-flow"};
  std::unique_ptr<engine::World> world;
};

}  // namespace game::test
