/*
 * Runs the service hub through creation, replacement and loss of its components, and checks the
 * answers that depend on its channel. The hub tests build a world, put a hub in it and then ask
 * static functions, which follow the live hub's channel, the application identifier and the stored
 * settings. Settings and time scale are shared by the whole process, so a test writes the values
 * it depends on before it builds. Rounding and the singleton base are tested without a hub, the
 * latter in worlds of its own.
 */
#include <cmath>

#include "engine/net/web_address.h"
#include "game/feedback/my_shake.h"
#include "game/services/my_ad_ids.h"
#include "game/services/my_ads.h"
#include "game/services/singleton.h"
#include "game/services/version_show.h"
#include "sdk/haptics/haptics.h"
#include "services_fixture.h"

namespace game::test {
namespace {

class HubTest : public ServicesTest {};

TEST_F(HubTest, ChannelDecidesPrivacyGateAndTimeScaleAtCreation) {
  // One start of the hub. A stored 0 means that privacy was not accepted yet: CNiOS with 0 raises
  // one dialog and holds time at 0, CNiOS with 1 starts at 1 without a dialog, and GooglePlay with
  // 0 is not gated at all.
  struct Case {
    Channel channel;
    int storedShowPrivacy;
    bool china;
    float timeScale;
    int privacyDialogs;
  };
  const Case cases[] = {
      {Channel::GooglePlay, 0, false, 1.f, 0}, {Channel::WDiOS, 0, false, 1.f, 0},
      {Channel::CNiOS, 0, true, 0.f, 1},       {Channel::TapTap, 0, true, 0.f, 1},
      {Channel::CNiOS, 1, true, 1.f, 0},       {Channel::MoMoYu, 1, true, 1.f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ChannelName(c.channel)) + " ShowPrivacy=" + std::to_string(c.storedShowPrivacy));
    engine::Settings::SetInt("ShowPrivacy", c.storedShowPrivacy);
    NewWorld();
    world->BeginBuild();  // the channel and the listener are set before creation runs
    engine::Object& object = world->CreateObject("Orva");
    auto& hubOrva = object.AddComponent<Orva>();
    hubOrva.curChannel = c.channel;
    int dialogs = 0;
    hubOrva.OnShowPrivacyUI.Add([&dialogs] { ++dialogs; });
    // Half speed is neither of the expected results, so a 0 or 1 read below must have been written
    // while the hub was created.
    engine::Time::SetTimeScale(0.5f);
    world->EndBuild();
    EXPECT_EQ(Orva::IsChinaVersion(), c.china);
    EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_EQ(dialogs, c.privacyDialogs);
  }
}

TEST_F(HubTest, AcceptingPrivacyStoresItAndASecondHubKeepsTheFirstAndRestoresTime) {
  NewWorld();
  engine::Object& first = BuildServiceHub(*world, OrvaDef{Channel::CNiOS, std::nullopt});
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // Accepting both stores the answer and releases time, so the second hub below starts with the
  // gate already open.
  orva().AcceptPrivacy();
  EXPECT_EQ(engine::Settings::GetInt("ShowPrivacy"), 1);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);

  engine::Time::SetTimeScale(0.f);  // a paused game when the first scene loads again
  // Held as a Ref because this object is destroyed during the next frame: the Ref then tests
  // false, where a plain reference would dangle.
  engine::Ref<engine::Object> second = BuildServiceHub(*world, OrvaDef{Channel::CNiOS, std::nullopt});
  EXPECT_EQ(engine::Time::timeScale(), 1.f) << "the copy's steps still run";
  Frame();
  EXPECT_FALSE(second) << "the copy removes itself";
  // Compares addresses: the surviving hub must be the first object itself, not an equal one.
  EXPECT_EQ(&orva().object(), &first);
  EXPECT_TRUE(log.Contains("disable orva"));
}

TEST_F(HubTest, TheHubCarriesMyShakeForSceneEventsAndLooksAgainOnceItIsGone) {
  StartHub();
  MyShake* shake = orva().myShake();
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(&shake->object(), &orva().object());
  auto recorder = std::make_unique<sdk::haptics::RecordingHaptics>();
  // Refers to a list inside the recorder. Handing over the unique_ptr does not move the object, so
  // the reference stays good, but it must be read before another backend is installed.
  const std::vector<std::string>& calls = recorder->calls;
  sdk::haptics::Install(std::move(recorder));
  // The message is addressed to the hub's object by method name, which is why MyShake has to sit
  // on that same object.
  world->SendMessage(orva().object(), "TriggerHeavyImpact");
  EXPECT_EQ(calls, std::vector<std::string>{"haptic:HeavyImpact"});
  sdk::haptics::Install(std::make_unique<sdk::haptics::NullHaptics>());
  world->Destroy(*shake);
  // The component is looked up again after the frame. The local shake pointer must not be used
  // from here on.
  Frame();
  EXPECT_EQ(orva().myShake(), nullptr);
}

TEST_F(HubTest, TheHubCarriesTheCrossPromotionStoreWithNothingToShowBeforeItsFilesArrive) {
  StartHub();
  MyAds* ads = orva().myAds();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(&ads->object(), &orva().object());
  EXPECT_EQ(MyAds::OfHub(), ads);
  EXPECT_FALSE(ads->HasIconAd());
  EXPECT_FALSE(ads->HasVideoAd());
}

TEST_F(HubTest, ConfigurationAnswersPerChannelAndForUnknownIdentifiers) {
  StartHub(FillingDef());
  EXPECT_TRUE(MyGameConfig::ShowRank());
  EXPECT_TRUE(MyGameConfig::ShowRateShare());
  EXPECT_TRUE(MyGameConfig::IsOrvaGames());
  EXPECT_TRUE(MyGameConfig::IsHorizontalScreen());
  EXPECT_FALSE(MyGameConfig::HasIAP());
  EXPECT_TRUE(MyGameConfig::StoreURL().starts_with("https://"));
  EXPECT_FALSE(MyGameConfig::ShareText().empty());
  EXPECT_EQ(MyGameConfig::PrivacyURL(), "https://ossuary.example.com/privacy-policy/");
  EXPECT_EQ(MyGameConfig::TermsURL(), "https://ossuary.example.com/terms-conditions/");
  EXPECT_EQ(MyAdIds::BannerAdId_High(), kBannerHigh);
  EXPECT_EQ(MyAdIds::KestrinInterstitialAdId(), "video");
  EXPECT_EQ(MyAdIds::KestrinRewardAdId(), "rewardedVideo");

  // Settings override this game's row; a value that is no web address is refused.
  engine::Settings::SetString("Services.StoreURL.GooglePlay", "https://store.test/ossuary");
  // An ad unit is overridden by its own key and, unlike the pages, its value need not be a web
  // address.
  engine::Settings::SetString("Services.AdUnit.RewardAdId_Mid", "lab/rewarded-mid");
  engine::Settings::SetString(ServiceSettings::kOwnBrandSite, "file:///etc/passwd");
  EXPECT_EQ(MyGameConfig::StoreURL(), "https://store.test/ossuary");
  EXPECT_EQ(MyAdIds::RewardAdId_Mid(), "lab/rewarded-mid");
  EXPECT_EQ(MyGameConfig::PrivacyURL(), "https://ossuary.example.com/privacy-policy/");
  // The terms and privacy pages were built from the same site above. Here only PrivacyURL is asked
  // with the refused value, so exactly one warning is expected.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Services.OwnBrandSite"), 1);

  // Channels 3 and above answer "" per channel; ad units exist on GooglePlay only.
  for (Channel channel : {Channel::a233, Channel::HYKB, Channel::WDiOS}) {
    SCOPED_TRACE(ChannelName(channel));
    // Changing the channel on the living hub changes the next answer, with no rebuild. The store
    // override set above is keyed to GooglePlay, so a233 and HYKB still answer an empty address.
    orva().curChannel = channel;
    if (channel != Channel::WDiOS) {
      EXPECT_EQ(MyGameConfig::StoreURL(), "");
    }
    EXPECT_EQ(MyAdIds::BannerAdId_High(), "");
    EXPECT_EQ(MyAdIds::KestrinGameId(), "");
  }

  orva().curChannel = Channel::GooglePlay;
  // The GooglePlay store override is still stored, yet the address is empty: an unknown identifier
  // has no row for a setting to override. IsOrvaGames alone stays true.
  engine::Application::SetIdentifier("com.example.unknown");
  EXPECT_TRUE(MyGameConfig::IsOrvaGames());
  EXPECT_FALSE(MyGameConfig::ShowRank());
  EXPECT_FALSE(MyGameConfig::ShowRateShare());
  EXPECT_FALSE(MyGameConfig::HasIAP());
  EXPECT_EQ(MyGameConfig::StoreURL(), "");
  EXPECT_EQ(MyAdIds::RewardAdId_High(), "");
}

// The store page is an address the game opens: a hostile setting never replaces the built-in page,
// and the refusal is logged with the value escaped.
TEST_F(HubTest, StorePageSettingsPassTheWebAddressGateOrTheBuiltInPageServes) {
  StartHub(FillingDef());
  // Read before any override is stored, as this is what the refused cases must fall back to.
  const std::string builtIn = MyGameConfig::StoreURL();
  ASSERT_TRUE(engine::IsWebAddress(builtIn));
  struct Case {
    std::string setting;
    bool used;
  };
  // Punctuation such as ; and $( may stand in an accepted address. Another scheme, a blank, a
  // quote, a line break or a leading dash gets the whole value refused, with nothing cut out or
  // repaired.
  const Case cases[] = {
      {"https://store.test/ossuary?ref=home", true},
      {"http://store.test/a;b=$(c)", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://store.test/a b", false},
      {"https://store.test/\"quoted\"", false},
      {"https://store.test/\r\n[error] forged line", false},
      {"-https://store.test/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    log.Clear();
    engine::Settings::SetString("Services.StoreURL.GooglePlay", c.setting);
    // Asked once per case, because the next line expects one warning for one refusal.
    EXPECT_EQ(MyGameConfig::StoreURL(), c.used ? c.setting : builtIn);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Services.StoreURL.GooglePlay"), c.used ? 0 : 1);
    // A raw line break in the refused value would let "[error] forged line" pass for an entry of
    // its own, so no logged text may contain one.
    for (const engine::LogLine& line : log.Lines())
      EXPECT_EQ(line.text.find_first_of("\r\n"), std::string::npos);
  }
}

TEST_F(HubTest, VersionSwitchesFollowTheChannel) {
  for (Channel channel : {Channel::GooglePlay, Channel::HYKB}) {
    SCOPED_TRACE(ChannelName(channel));
    // Privacy counts as accepted, so the HYKB hub starts without the gate and only the channel
    // differs between the two rounds.
    engine::Settings::SetInt("ShowPrivacy", 1);
    NewWorld();
    BuildServiceHub(*world, OrvaDef{channel, std::nullopt});
    engine::Object& china = world->CreateObject("ChinaOnly");
    china.AddComponent<ChinaVersionShow>();
    engine::Object& worldOnly = world->CreateObject("WorldOnly");
    worldOnly.AddComponent<WorldVersionShow>();
    // No frame has run since the components were added, so the switching must happen as they are
    // created. On HYKB the first object stays active and the second does not.
    EXPECT_EQ(china.activeSelf(), channel != Channel::GooglePlay);
    EXPECT_EQ(worldOnly.activeSelf(), channel == Channel::GooglePlay);
  }
}

// Cutting off differs from rounding: 2.999 gives 2.99 rather than 3, and -1.239 gives -1.23, where
// rounding down would give -1.24. Since -0.005 is less than one hundredth, it becomes 0.
TEST(MyToolsRound, KeepsTwoDecimalsByTruncationTowardZero) {
  const std::pair<float, float> cases[] = {{1.239f, 1.23f}, {-1.239f, -1.23f}, {0.f, 0.f},
                                           {2.999f, 2.99f}, {-0.005f, 0.f},    {7.f, 7.f}};
  for (auto [in, out] : cases) EXPECT_NEAR(MyTools::Round(in), out, 1e-6f) << in;
}

// A type of its own gives this test its own singleton state, apart from the game's singletons.
class Probe : public Singleton<Probe> {};

TEST(SingletonBase, FindsOrCreatesOneInstanceAndAnswersNullOnceOneWasDestroyed) {
  // The singleton's state is static and outlasts a world. Without the second reset further down,
  // the destroyed instance would keep Instance answering null in the next world.
  Probe::ResetForNewRun();
  {
    engine::World world;
    Probe* made = Probe::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->object().name(), "(singleton) game::test::(anonymous namespace)::Probe");
    EXPECT_EQ(Probe::Instance(), made);
    world.Destroy(made->object());
    world.Step(1.f / 60.f);
    EXPECT_EQ(Probe::Instance(), nullptr);
  }
  Probe::ResetForNewRun();
  engine::World world;
  // This time a component exists before the first request, so Instance must find it instead of
  // creating another object.
  Probe& placed = world.CreateObject("placed").AddComponent<Probe>();
  EXPECT_EQ(Probe::Instance(), &placed);
}

// The page has to open: a successful answer counts, an error status fails like no answer at all.
TEST_F(HubTest, ReachabilityNeedsASuccessfulAnswer) {
  // Opened only to obtain a port: the address is taken while the server runs, and after Stop
  // nothing listens there.
  testsupport::LoopbackHttpServer closed([](const httplib::Request&, httplib::Response&) {});
  const std::string closedUrl = closed.Url("/");
  closed.Stop();
  struct Case {
    int status;
    bool listening;
    bool connected;
  };
  // The last case has a good status but no listener, so its failure can come only from the
  // connection.
  const Case cases[] = {{200, true, true},  {204, true, true},  {404, true, false}, {403, true, false},
                        {500, true, false}, {503, true, false}, {200, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("status {}{}", c.status, c.listening ? "" : ", nothing listening"));
    timeServerStatus = c.status;
    engine::Settings::SetString(ServiceSettings::kReachabilityURL,
                                c.listening ? timeServer.Url("/") : closedUrl);
    EXPECT_EQ(Orva::IsInternetConnected(), c.connected);
    EXPECT_EQ(MyTools::CheckForInternetConnection(), c.connected);
    // Optional, so that no answer within ten seconds differs from the answer false: an empty value
    // equals neither expected result.
    std::optional<bool> probed;
    engine::HttpRequestHandle probe =
        Orva::ProbeInternetConnection([&](bool connected) { probed = connected; });
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!probed && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(1ms);
      // The answer is delivered through the main thread's queue. No frames run here, so the loop
      // has to drain it or the callback would never come.
      engine::MainThreadQueue::Drain();
    }
    EXPECT_EQ(probed, c.connected) << "the check without blocking";
  }
}

}  // namespace
}  // namespace game::test
