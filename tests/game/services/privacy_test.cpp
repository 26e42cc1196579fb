// The privacy and terms entry points and the consent dialog of China-channel builds.
#include <vector>

#include "engine/platform/application.h"
#include "game/services/my_privacy.h"
#include "game/services/privacy_dialog.h"
#include "services_fixture.h"

namespace game::test {
namespace {

// Every test starts a hub with a chosen channel and stored consent flag, then judges the result by
// three things: the open dialogs below the hub object, the engine's time scale and the addresses
// recorded in `opened`.
class PrivacyTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Records the address instead of opening a page, and returns true to report that the page was
    // opened.
    engine::Application::SetUrlOpener([this](std::string_view url) {
      opened.emplace_back(url);
      return true;
    });
  }
  // The opener holds a pointer to this fixture, so it is cleared before the fixture goes away.
  void TearDown() override {
    engine::Application::SetUrlOpener({});
    ServicesTest::TearDown();
  }
  // The flag is written first because the hub reads it while starting: with 0 the dialog opens at
  // once, with 1 nothing opens.
  void StartChinaHub(int storedShowPrivacy) {
    engine::Settings::SetInt("ShowPrivacy", storedShowPrivacy);
    StartHub(FillingDef(), Channel::CNiOS);
  }
  // The consent dialogs under the hub that are not on their way out.
  std::vector<PrivacyCN*> Dialogs() {
    std::vector<PrivacyCN*> all, open;
    orva().object().GetComponentsInChildren<PrivacyCN>(all, true);
    // A dialog already marked for destruction can still be found in the tree. Counting it would
    // report two dialogs where one is just replacing another.
    for (PrivacyCN* d : all)
      if (!d->object().IsDestroying()) open.push_back(d);
    return open;
  }
  // EXPECT_EQ does not stop the test, so with no dialog open `at(0)` throws instead of reading
  // past the end. With several open it returns the first, after the failure is recorded.
  PrivacyCN& TheDialog() {
    std::vector<PrivacyCN*> open = Dialogs();
    EXPECT_EQ(open.size(), 1u);
    return *open.at(0);
  }
  // An unset reference counts as not shown, so callers need no null check of their own.
  static bool Shown(const engine::Ref<engine::Object>& o) { return o && o->activeInHierarchy(); }
  MyPrivacy& privacy() { return *orva().myPrivacy(); }

  std::vector<std::string> opened;
};

TEST_F(PrivacyTest, WorldBuildsOpenTheWebPagesAndChinaBuildsTheConsentDialogForBothButtons) {
  struct Case {
    Channel channel;
    bool terms;
    bool dialog;
  };
  const Case cases[] = {
      {Channel::GooglePlay, false, false}, {Channel::GooglePlay, true, false}, {Channel::WDiOS, true, false},
      {Channel::CNiOS, false, true},       {Channel::CNiOS, true, true},       {Channel::TapTap, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ChannelName(c.channel)) + (c.terms ? " terms" : " privacy"));
    engine::Settings::SetInt("ShowPrivacy", 1);  // accepted before: nothing opens at start
    StartHub(FillingDef(), c.channel);
    // The list outlives the loop's hubs, so the page opened by the previous case must be dropped
    // before the exact comparison below.
    opened.clear();
    ASSERT_TRUE(Dialogs().empty());
    c.terms ? privacy().ShowTermsUI() : privacy().ShowPrivacyUI();
    EXPECT_EQ(Dialogs().size(), c.dialog ? 1u : 0u);
    // Comparing with a list of exactly one page also catches a page opened twice, and the empty
    // list proves that a China build opens the dialog instead of the page, not besides it.
    const std::vector<std::string> page{c.terms ? MyGameConfig::TermsURL() : MyGameConfig::PrivacyURL()};
    EXPECT_EQ(opened, c.dialog ? std::vector<std::string>{} : page);
  }
}

TEST_F(PrivacyTest, FirstStartOfAChinaBuildStopsTimeBehindOneDialogHowEverOftenItIsAskedFor) {
  StartChinaHub(0);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  PrivacyCN& dialog = TheDialog();
  EXPECT_EQ(&dialog.object().transform().parent()->object(), &orva().object());
  EXPECT_FALSE(ads().bannerNeedShow) << "the dialog hides the banner";
  EXPECT_TRUE(Shown(dialog.orvaGamesTextContent)) << "this game is published under the own brand";
  EXPECT_FALSE(Shown(dialog.velmoraStudioTextContent));

  // The home screen's buttons and a second hub from a later load of the first scene.
  privacy().ShowPrivacyUI();
  privacy().ShowTermsUI();
  engine::Ref<engine::Object> copy = BuildServiceHub(*world, OrvaDef{Channel::CNiOS, std::nullopt});
  Frame();
  // The second hub removes itself within a frame, which turns the reference false. The first hub
  // and its dialog must survive that.
  EXPECT_FALSE(copy);
  EXPECT_EQ(Dialogs().size(), 1u) << "consent dialogs do not stack";
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

TEST_F(PrivacyTest, AcceptingStoresTheConsentLetsTimeRunAndShowsTheBannerOnlyAfterLoading) {
  for (const bool loading : {true, false}) {
    SCOPED_TRACE(loading ? "while the loading screen runs" : "after loading");
    StartChinaHub(0);
    // Set after the hub has started and before Accept is pressed, because the press decides on the
    // banner: it is wanted again only when nothing is loading.
    orva().isLoading = loading;
    PrivacyCN& dialog = TheDialog();
    ASSERT_FALSE(ads().bannerNeedShow);
    ASSERT_TRUE(dialog.acceptBtn->Press());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(engine::Settings::GetInt("ShowPrivacy"), 1);
    EXPECT_EQ(ads().bannerNeedShow, !loading);
    Frame();
    EXPECT_TRUE(Dialogs().empty());
    // Accepted once, the dialog is gone for good at the next start and the buttons open it again.
    StartHub(FillingDef(), Channel::CNiOS);
    // This start leaves the stored flag alone, unlike StartChinaHub, so the 1 written by Accept is
    // what keeps the dialog closed and time running.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(Dialogs().empty());
    privacy().ShowPrivacyUI();
    EXPECT_EQ(Dialogs().size(), 1u);
  }
}

TEST_F(PrivacyTest, RejectingAsksBeforeQuittingAndBackReturnsToTheDialog) {
  int quits = 0;
  // The handler refers to the local counter, so the token is kept to remove it before the counter
  // goes out of scope.
  const std::uint64_t token = engine::Application::quitRequested().Add([&quits] { ++quits; });
  StartChinaHub(0);
  PrivacyCN& dialog = TheDialog();
  EXPECT_FALSE(Shown(dialog.quitGameUI));
  ASSERT_TRUE(dialog.rejectBtn->Press());
  EXPECT_TRUE(Shown(dialog.quitGameUI));
  ASSERT_TRUE(dialog.backGameBtn->Press());
  EXPECT_FALSE(Shown(dialog.quitGameUI));
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(engine::Settings::GetInt("ShowPrivacy"), 0) << "rejecting stores nothing";
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // Back has hidden the question, so Reject must bring it up again before Quit can be pressed.
  // Only that last press raises the quit request.
  ASSERT_TRUE(dialog.rejectBtn->Press());
  ASSERT_TRUE(dialog.quitGameBtn->Press());
  EXPECT_EQ(quits, 1);
  engine::Application::quitRequested().Remove(token);
}

TEST_F(PrivacyTest, BothOrientationsHaveTheirTemplateWithEveryPartWired) {
  // The other tests see only the template that their hub picks. Loading both by name catches a
  // missing reference in the other one too.
  for (const std::string_view name : {MyPrivacy::kPrivacyCNUI, MyPrivacy::kPrivacyCNUI_SP}) {
    SCOPED_TRACE(std::string(name));
    NewWorld();
    const engine::Prefab* prefab = engine::Resources::Load(name);
    ASSERT_NE(prefab, nullptr);
    engine::Object& copy = world->Instantiate(*prefab);
    PrivacyCN* dialog = copy.GetComponent<PrivacyCN>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->acceptBtn && dialog->rejectBtn && dialog->quitGameBtn && dialog->backGameBtn);
    EXPECT_TRUE(dialog->quitGameUI && dialog->orvaGamesTextContent && dialog->velmoraStudioTextContent);
  }
}

}  // namespace
}  // namespace game::test
