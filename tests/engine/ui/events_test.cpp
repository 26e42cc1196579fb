/*
 * Tests the route of a pointer from a screen position to the element that reacts. A raycast picks
 * the topmost graphic, the event goes to the nearest receiver at or above it, and a button in turn
 * runs its listeners. The first tests check the raycast alone, the next records event sequences,
 * and the last ones press through the driver, which reports an outcome. Positions are pixels on
 * the fixture's 800 x 600 screen; box offsets are measured from the parent's centre, which for the
 * canvas is (400, 300).
 */
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "ui_scene.h"

namespace uitest {
namespace {

// Records every pointer event it receives as "<name>.<event>".
class PointerRecorder : public engine::Component, public PointerReceiver {
 public:
  // Takes the log by reference so that several recorders write into one list and the order between
  // them can be checked.
  PointerRecorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnPointerEnter(const PointerEvent&) override { log_.push_back(name_ + ".enter"); }
  void OnPointerExit(const PointerEvent&) override { log_.push_back(name_ + ".exit"); }
  void OnPointerDown(const PointerEvent&) override { log_.push_back(name_ + ".down"); }
  void OnPointerUp(const PointerEvent&) override { log_.push_back(name_ + ".up"); }
  void OnPointerClick(const PointerEvent& e) override {
    // The x coordinate is cut to a whole number, so a click at (500, 300) ends in "click@500".
    log_.push_back(name_ + ".click@" + std::to_string(int(e.position.x)));
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
  return out;
}

std::string NameAt(const EventSystem& es, glm::vec2 p) {
  Object* o = es.Raycast(p);
  return o ? o->name() : "none";
}

TEST_F(UiScene, HitTestingFollowsDrawOrderAndSkipsHiddenAndTransparentElements) {
  Object& back = Box("Back", nullptr, {0, 0}, {400, 400});
  Object& front = Box("Front", &back, {0, 0});     // a child is drawn over its parent
  Object& later = Box("Later", nullptr, {50, 0});  // a later sibling of Back, over both
  events.LayoutAll();
  // Back covers x 200..600, Front 350..450 and Later 400..500. So x = 370 is on Front but left of
  // Later, 430 is on both, and 250 is on Back alone.
  glm::vec2 centre{370, 300}, overlap{430, 300}, backOnly{250, 300}, outside{10, 10};
  EXPECT_EQ(NameAt(events, centre), "Front");
  EXPECT_EQ(NameAt(events, overlap), "Later");
  EXPECT_EQ(NameAt(events, backOnly), "Back");
  EXPECT_EQ(NameAt(events, outside), "none");

  later.SetActive(false);  // a hidden panel takes nothing
  EXPECT_EQ(NameAt(events, overlap), "Front");
  back.SetActive(false);  // nor does anything below it
  EXPECT_EQ(NameAt(events, centre), "none");
  // Back has to be visible again, or Front would stay hidden with it and the checks below would
  // find nothing.
  back.SetActive(true);

  front.GetComponent<Image>()->raycastTarget = false;  // the pointer goes through
  EXPECT_EQ(NameAt(events, centre), "Back");
  front.GetComponent<Image>()->raycastTarget = true;
  // Disabling the image has the same effect as clearing raycastTarget, which is restored first so
  // that the two are tested apart.
  front.GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(NameAt(events, centre), "Back");
}

TEST_F(UiScene, ElementsOutsideTheirParentAndGraphicsAddedLaterAreHit) {
  Object& panel = Box("Panel", nullptr, {0, 0});                    // x 350..450
  Object& badge = Box("Badge", &panel, {200, 0}, {40, 40});         // well outside its parent: x 580..620
  Object& plain = world.CreateObject("Plain", &panel.transform());  // no rectangle: passes the frame on
  Box("Deep", &plain, {-200, 0}, {40, 40});                         // x 180..220
  events.LayoutAll();
  EXPECT_EQ(NameAt(events, {600, 300}), "Badge");
  EXPECT_EQ(NameAt(events, {200, 300}), "Deep");

  // Bare covers x 350..450, y 50..150 but has no graphic, so there is nothing to hit at (400, 100)
  // yet.
  Object& bare = Element("Bare", nullptr, Placement{.position = {0, -200}});
  events.LayoutAll();
  EXPECT_EQ(NameAt(events, {400, 100}), "none");
  bare.AddComponent<Image>();
  EXPECT_EQ(NameAt(events, {400, 100}), "Bare") << "a graphic added after a hit test counts";
  badge.GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(NameAt(events, {600, 300}), "none");
}

TEST_F(UiScene, CanvasesStackBySortingOrderThenEnableOrder) {
  Box("Low", nullptr, {0, 0});
  Object& overlayRoot = world.CreateObject("Overlay");
  Canvas& overlay = overlayRoot.AddComponent<Canvas>();
  Box("High", &overlayRoot, {0, 0});
  events.LayoutAll();
  EXPECT_EQ(NameAt(events, {400, 300}), "High") << "enabled later";
  // Neither canvas had its order set until now, so the tie went to the later one. At -1 the
  // overlay drops below the first canvas.
  overlay.sortingOrder = -1;
  EXPECT_EQ(NameAt(events, {400, 300}), "Low");
}

TEST_F(UiScene, PointerEventsGoToTheNearestReceiverUpTheHierarchy) {
  std::vector<std::string> log;
  Object& a = Box("A", nullptr, {-100, 0});
  a.AddComponent<PointerRecorder>(log, "a");
  Object& label = Box("Label", &a, {0, 0}, {50, 20});  // no receiver of its own: bubbles to A
  label.AddComponent<Text>().SetText("A");
  Object& b = Box("B", nullptr, {100, 0});
  b.AddComponent<PointerRecorder>(log, "b");

  events.PointerMove({300, 300});  // over the label of A
  events.PointerMove({310, 300});  // still over A: no new enter
  events.PointerMove({500, 300});  // onto B
  events.PointerMove({10, 10});    // off everything
  EXPECT_EQ(Joined(log), "a.enter a.exit b.enter b.exit");

  log.clear();
  // The pointer was last off everything, so the click first enters B, and the up comes before the
  // click.
  EXPECT_EQ(events.Click({500, 300}), &b);
  EXPECT_EQ(Joined(log), "b.enter b.down b.up b.click@500");

  log.clear();
  // The pointer still rests on B after the click, so no enter is logged. B keeps the press: it
  // gets the up even though the pointer is over A by then.
  events.PointerDown({500, 300});
  events.PointerMove({300, 300});
  events.PointerUp({300, 300});  // released elsewhere: up on B, no click anywhere
  EXPECT_EQ(Joined(log), "b.down b.exit a.enter b.up");
}

TEST_F(UiScene, ButtonListenersRunInRegistrationOrderOnlyWhenInteractable) {
  Button& button = ButtonAt("Play", nullptr, {0, 0});
  std::string order;
  button.onClick.Add([&] { order += "1"; });
  button.onClick.Add([&] { order += "2"; });
  button.onClick.Add([&] { order += "3"; });
  EXPECT_EQ(driver.Press("Canvas/Play"), PressOutcome::Pressed);
  EXPECT_EQ(order, "123");

  engine::LogCapture capture;
  button.interactable = false;
  EXPECT_EQ(driver.Press(button), PressOutcome::NotInteractable);
  EXPECT_FALSE(button.Press());
  EXPECT_EQ(order, "123");
  EXPECT_TRUE(capture.Contains("Canvas/Play is not interactable"));

  // A close button hides itself when tapped: the tap still counts as pressed.
  button.interactable = true;
  // This fourth listener runs after the three that append digits, so the second press adds a full
  // 123 before the button vanishes.
  button.onClick.Add([&] { button.object().SetActive(false); });
  EXPECT_EQ(driver.Press(button), PressOutcome::Pressed);
  EXPECT_EQ(order, "123123");
}

TEST_F(UiScene, AButtonThatHidesItsOwnScreenStillCountsAsPressed) {
  Object& screen = Box("Screen", nullptr, {0, 0}, {600, 400});
  Button& close = ButtonAt("CloseBtn", &screen, {0, 0});
  // The button disappears through its parent while its press is still being handled; the outcome
  // must reflect the tap, not the visibility afterwards.
  close.onClick.Add([&] { screen.SetActive(false); });
  EXPECT_EQ(driver.Press("Canvas/Screen/CloseBtn"), PressOutcome::Pressed);
  EXPECT_FALSE(screen.activeSelf());
}

TEST_F(UiScene, TheDriverPressesAsAPersonWouldAndSaysWhyNot) {
  int resumed = 0, dialogTaps = 0;
  Object& pause =
      Element("PauseUI", nullptr, Placement{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  Button& resume = ButtonAt("ResumeBtn", &pause, {0, 0});
  resume.onClick.Add([&] { ++resumed; });
  Object& dialog = Box("Dialog", nullptr, {0, 0}, {300, 300});
  dialog.AddComponent<Button>().onClick.Add([&] { ++dialogTaps; });

  engine::LogCapture capture;
  // The steps share one scene and run in order, so the counts are running totals and each
  // arrangement stays in force. In the first step Dialog covers x 250..550 and the button
  // 350..450: the tap is still delivered, but to the dialog, which is why dialogTaps becomes 1.
  struct Step {
    const char* what;
    std::function<void()> arrange;
    const char* target;
    PressOutcome outcome;
    int resumed;
    int dialogTaps;
  } steps[] = {
      {"a dialog on top takes the tap", [] {}, "Canvas/PauseUI/ResumeBtn", PressOutcome::Covered, 0, 1},
      {"the dialog closed", [&] { dialog.SetActive(false); }, "Canvas/PauseUI/ResumeBtn",
       PressOutcome::Pressed, 1, 1},
      {"found by name", [] {}, "ResumeBtn", PressOutcome::Pressed, 2, 1},
      {"the panel hidden", [&] { pause.SetActive(false); }, "ResumeBtn", PressOutcome::Hidden, 2, 1},
      {"no such button", [] {}, "Canvas/PauseUI/Nothing", PressOutcome::NotFound, 2, 1},
      {"a panel is not a button", [&] { pause.SetActive(true); }, "Canvas/PauseUI", PressOutcome::NotFound, 2,
       1},
  };
  for (const Step& s : steps) {
    s.arrange();
    PressOutcome outcome = driver.Press(s.target);
    EXPECT_EQ(outcome, s.outcome) << s.what << ": " << PressOutcomeName(outcome);
    EXPECT_EQ(resumed, s.resumed) << s.what;
    EXPECT_EQ(dialogTaps, s.dialogTaps) << s.what;
  }
  // The capture began before the loop, so it still holds the messages of the first and fourth
  // steps.
  EXPECT_TRUE(capture.Contains("button Canvas/PauseUI/ResumeBtn is covered; the tap went to Canvas/Dialog"));
  EXPECT_TRUE(capture.Contains("button Canvas/PauseUI/ResumeBtn is hidden; nothing pressed"));
}

}  // namespace
}  // namespace uitest
