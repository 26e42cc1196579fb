/*
 * Checks how the driver names interface elements and lists them as text, and how debug labels are
 * gathered. The first two tests build a small tree in the UiScene world, hide part of it, and
 * compare lookups and dumps with exact results. Labels sit in one list reached through static
 * calls, so their test clears it before and after use.
 */
#include "engine/ui/debug_label.h"
#include "ui_scene.h"

namespace uitest {
namespace {

TEST_F(UiScene, FindsElementsByPathAndByNameHiddenOnesToo) {
  Object& pause = Element("PauseUI", nullptr, {});
  Object& resume = Box("ResumeBtn", &pause, {0, 0});
  Object& other = world.CreateObject("Other");
  world.CreateObject("ResumeBtn", &other.transform());  // same name, later root
  pause.SetActive(false);

  EXPECT_EQ(driver.Find("Canvas/PauseUI/ResumeBtn"), &resume);
  EXPECT_EQ(driver.Find("Canvas/PauseUI"), &pause);
  EXPECT_EQ(driver.Find("Canvas"), &canvasObject);
  // A path has to name each parent in turn, so leaving out PauseUI finds nothing although the
  // button exists.
  EXPECT_EQ(driver.Find("Canvas/ResumeBtn"), nullptr);
  EXPECT_EQ(driver.Find("Nowhere/PauseUI"), nullptr);
  EXPECT_EQ(driver.FindByName("ResumeBtn"), &resume) << "depth first over the roots in creation order";
  // Both buttons share a name, so the parent shows which one came back.
  EXPECT_EQ(driver.Locate("Other/ResumeBtn")->transform().parent(), &other.transform());
  EXPECT_EQ(UiDriver::PathOf(resume), "Canvas/PauseUI/ResumeBtn");
}

TEST_F(UiScene, DumpListsTheVisibleInterfaceOneLinePerElement) {
  Object& hud =
      Element("HUD", nullptr, Placement{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  Object& score = Element("Score", &hud, Placement{.sizeDelta = {200, 40}});
  Text& scoreText = score.AddComponent<Text>();
  scoreText.SetText("Kills 3");
  scoreText.color.a = 0.5f;
  Object& fire = Box("Fire", &hud, {0, -100});
  fire.GetComponent<Image>()->sprite = "fire_icon";
  fire.AddComponent<Button>().interactable = false;
  Element("Look", &hud, {}).AddComponent<Slider>().SetValue(0.25f);
  Object& pause = Box("PauseUI", nullptr, {0, 0});
  world.CreateObject("Plain", &hud.transform());  // no interface part: not listed
  pause.SetActive(false);

  EXPECT_EQ(driver.Dump(),
            "Canvas [Canvas]\n"
            "Canvas/HUD [Panel]\n"
            "Canvas/HUD/Score [Text] \"Kills 3\" alpha=0.50\n"
            "Canvas/HUD/Fire [Image Button] sprite=fire_icon off\n"
            "Canvas/HUD/Look [Slider] value=0.25\n");
  // HUD fills the 800 x 600 screen, so Fire's centre is at (400, 300 - 100) and its 100-pixel
  // square starts at (350, 150).
  std::string withRects = driver.Dump(true);
  EXPECT_NE(withRects.find("Canvas/HUD/Fire [Image Button] sprite=fire_icon off @(350,150 100x100)"),
            std::string::npos)
      << withRects;
}

TEST(DebugLabels, CollectsLabelsUntilClearedAndReusesThem) {
  DebugLabels::Clear();
  DebugLabels::Label({10, 20}, "fps 60");
  DebugLabels::Label({10, 40}, "enemies 4", {1, 0, 0, 1});
  ASSERT_EQ(DebugLabels::Current().size(), 2u);
  EXPECT_EQ(DebugLabels::Current()[1].text, "enemies 4");
  EXPECT_EQ(DebugLabels::Current()[1].color.g, 0.f);
  DebugLabels::Clear();
  EXPECT_TRUE(DebugLabels::Current().empty());
  // Filling the list again after a clear shows that labels from the previous round do not come
  // back at index 0.
  DebugLabels::Label({0, 0}, "next frame");
  ASSERT_EQ(DebugLabels::Current().size(), 1u);
  EXPECT_EQ(DebugLabels::Current()[0].text, "next frame");
  EXPECT_EQ(DebugLabels::Current()[0].position.y, 0.f);
  DebugLabels::Clear();
}

}  // namespace
}  // namespace uitest
