// The hub's notices: each template shows its text from the localisation table and goes after a
// real second, also while game time is stopped.
#include <functional>
#include <vector>

#include "engine/ui/text.h"
#include "game/services/my_tips.h"
#include "services_fixture.h"

namespace game::test {
namespace {

class MyTipsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    StartHub();
  }
  MyTips& tips() { return *orva().myTips(); }
  // The notices under the hub, by the text they show.
  std::vector<std::string> Notices() {
    std::vector<std::string> texts;
    for (engine::Transform* child : orva().object().transform().children()) {
      engine::Object& o = child->object();
      if (o.IsDestroying() || !o.GetComponent<RealTimeExpiry>()) continue;
      const engine::ui::Text* text = o.GetComponentInChildren<engine::ui::Text>();
      texts.push_back(text ? text->text() : "<no text>");
    }
    return texts;
  }
};

TEST_F(MyTipsTest, EachNoticeShowsItsTextAndGoesAfterARealSecondWhileTimeIsStopped) {
  struct Case {
    const char* name;
    std::function<void(MyTips&)> show;
    std::string text;  // the key while no table is loaded
  };
  const Case cases[] = {
      {"video not ready", [](MyTips& t) { t.ShowVideoNotReadyTips(); }, "Orva.VideoNotReady"},
      {"not enough coins", [](MyTips& t) { t.ShowNotEnoughCoinsTips(); }, "Tips.NotEnoughCoins"},
      {"not enough diamonds", [](MyTips& t) { t.ShowNotEnoughDiamondsTips(); }, "Tips.NotEnoughDiamonds"},
      {"custom", [](MyTips& t) { t.ShowCustomTips("Copied!"); }, "Copied!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Time::SetTimeScale(0);  // a pause screen or the consent dialog stopped the game
    c.show(tips());
    EXPECT_EQ(Notices(), std::vector<std::string>{c.text});
    RunFor(0.9);
    EXPECT_EQ(Notices().size(), 1u);
    RunFor(0.2);
    EXPECT_TRUE(Notices().empty()) << "the notice does not wait for game time";
    engine::Time::SetTimeScale(1);
  }
}

TEST_F(MyTipsTest, OverlappingNoticesEachKeepTheirOwnSecond) {
  tips().ShowNotEnoughCoinsTips();
  RunFor(0.5);
  tips().ShowCustomTips("second");
  EXPECT_EQ(Notices().size(), 2u);
  RunFor(0.6);
  EXPECT_EQ(Notices(), std::vector<std::string>{"second"});
  RunFor(0.5);
  EXPECT_TRUE(Notices().empty());
}

TEST_F(MyTipsTest, TheAdvertsVideoNotReadyNoticeAlsoGoesWhileTimeIsStopped) {
  engine::Time::SetTimeScale(0);
  ads().ShowVideoNotReadyUI();
  EXPECT_EQ(Notices().size(), 1u);
  RunFor(1.1);
  EXPECT_TRUE(Notices().empty());
}

}  // namespace
}  // namespace game::test
