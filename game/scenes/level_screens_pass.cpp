/*
 * Assembles two full-screen panels and an advert icon under an arena's canvas and stores
 * references to their parts in the level controller. Both panels are filled first and switched off
 * last, so they start hidden. No click is connected here: the controller receives the buttons and
 * gives them their meaning.
 */
#include "game/scenes/level_screens_pass.h"

#include <string_view>

#include "engine/audio/sound_library.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frontend/text_keys.h"
#include "game/level/xm_game_ui.h"
#include "game/scenes/front_end_widgets.h"
#include "game/scenes/game_resources.h"
#include "game/services/my_icon_ad.h"

namespace game {
namespace {

using engine::Object;

using frontend_widgets::Caption;
using frontend_widgets::kButtonColour;
using frontend_widgets::kTitleColour;

constexpr glm::vec4 kDim{0.02f, 0.02f, 0.04f, 0.78f};  // over the arena, a little lighter than the home's

Object& Label(Object& parent, std::string_view name, glm::vec2 size, glm::vec2 offset) {
  return frontend_widgets::Element(parent, name, size, offset);
}

// The image and the button share one object, and the caption is a child 20 units narrower and 12
// lower, so the words stay inside the coloured area.
engine::Ref<engine::ui::Button> AddButton(Object& parent, std::string_view name, glm::vec2 offset,
                                          std::string_view key, std::string_view english) {
  Object& o = Label(parent, name, {340.f, 92.f}, offset);
  o.AddComponent<engine::ui::Image>().color = kButtonColour;
  auto& button = o.AddComponent<engine::ui::Button>();
  Caption(Label(o, "Text", {320.f, 80.f}, {0.f, 0.f}), key, english, 36);
  return engine::Ref<engine::ui::Button>(button);
}

// A full-screen panel that dims the arena behind it and takes every tap, hidden until shown.
Object& Screen(Object& canvas, std::string_view name) {
  return frontend_widgets::Panel(canvas, name, kDim);
}

void BuildPassLevelUI(Object& canvas, XM_GameUI& ui) {
  Object& panel = Screen(canvas, "PassLevelUI");
  Object& text = Label(panel, "PassLevelText", {900.f, 90.f}, {0.f, 150.f});
  // No text key is passed here, only the English words, unlike the other captions of these
  // screens.
  engine::ui::Text& caption = Caption(text, {}, "PASS LEVEL !", 56);
  caption.color = kTitleColour;
  ui.PassLevelText = engine::Ref<engine::ui::Text>(caption);
  // The centres are 120 units apart and a button is 92 high, which leaves a gap of 28. The win
  // screen keeps the same spacing with -30 and -150.
  ui.passLevelNextBtn = AddButton(panel, "NextBtn", {0.f, -10.f}, TextKeys::kNextLevel, "Next Level");
  ui.passLevelExitBtn = AddButton(panel, "ExitBtn", {0.f, -130.f}, TextKeys::kExit, "Exit");
  panel.SetActive(false);
  ui.passLevelUI = panel.ref();
}

void BuildWinUI(Object& canvas, XM_GameUI& ui) {
  Object& panel = Screen(canvas, "WinUI");
  Caption(Label(panel, "Title", {900.f, 100.f}, {0.f, 180.f}), TextKeys::kWinTitle, "YOU WIN!", 64).color =
      kTitleColour;
  // The English text states the number of levels as plain words, so it has to be edited by hand if
  // that number changes.
  Caption(Label(panel, "Message", {900.f, 60.f}, {0.f, 90.f}), TextKeys::kWinMessage,
          "All 12 levels cleared!", 32);
  ui.winRateBtn = AddButton(panel, "RateBtn", {0.f, -30.f}, TextKeys::kRate, "Rate");
  ui.winExitBtn = AddButton(panel, "ExitBtn", {0.f, -150.f}, TextKeys::kExit, "Exit");
  panel.SetActive(false);
  ui.winUI = panel.ref();
}

}  // namespace

void BuildPassScreens(engine::World&, engine::Object& canvas, XM_GameUI& ui) {
  BuildPassLevelUI(canvas, ui);
  BuildWinUI(canvas, ui);
  // The icon advert sits on the canvas, above both screens, in the lower right corner.
  MyIconAD& icon = MyIconAD::Build(canvas);
  if (auto* rect = icon.object().GetComponent<engine::ui::RectTransform>()) {
    rect->anchorMin = rect->anchorMax = {1.f, 0.f};
    // The position counts from the anchored corner: 120 units left of the right edge and 130 up
    // from the bottom.
    rect->SetAnchoredPosition({-120.f, 130.f});
  }
  ui.myIconAD = engine::Ref<MyIconAD>(icon);
  // Without a sound library the screens are still complete and the two clips keep the values they
  // had.
  if (const engine::SoundLibrary* sounds = GameSoundLibrary()) {
    ui.getCoinSound = sounds->Find("coin");
    ui.buttonSound = sounds->Find("button");
  }
}

}  // namespace game
