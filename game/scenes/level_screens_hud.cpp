#include "game/scenes/level_screens_hud.h"

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/look.h"
#include "game/audio/audio_resources.h"
#include "game/frontend/text_keys.h"
#include "game/hud/mini_map.h"
#include "game/level/xm_game_ui.h"
#include "game/level/xm_sniper_gun.h"
#include "game/scenes/game_resources.h"
#include "game/scenes/options_screen.h"
#include "game/scenes/slider_fill.h"
#include "game/services/my_icon_ad.h"
#include "sdk/localization/localized_text.h"

namespace game {
namespace {

using engine::Object;
using engine::World;
namespace ui = engine::ui;
namespace keys = TextKeys;

// Sizes are canvas units of the 960 × 640 design, which is all on screen in every window: the
// smallest text (24) stays 13 pixels high in a 640 × 360 window.
constexpr int kCaptionSize = 24;
constexpr int kFigureSize = 40;
constexpr int kButtonTextSize = 30;
constexpr int kTitleSize = 64;
// The HUD's boxes stand this high over the bottom edge, clear of the desktop client's hint line.
constexpr float kHudBottom = 60.f;
// Wide enough for "Next Weapon" on one line.
constexpr glm::vec2 kHudButtonSize{240.f, 60.f};

constexpr glm::vec4 kBacking{0.05f, 0.04f, 0.035f, 0.72f};
constexpr glm::vec4 kDim{0.f, 0.f, 0.f, 0.78f};
constexpr glm::vec4 kButtonColour{0.24f, 0.2f, 0.16f, 0.92f};
constexpr glm::vec4 kAccent{0.62f, 0.14f, 0.1f, 0.95f};
constexpr glm::vec4 kCaption{0.85f, 0.8f, 0.7f, 1.f};
constexpr glm::vec4 kFigure{1.f, 0.97f, 0.9f, 1.f};
constexpr glm::vec4 kWarning{1.f, 0.3f, 0.22f, 1.f};
constexpr glm::vec4 kTitleBanner{0.1f, 0.03f, 0.025f, 1.f};
constexpr glm::vec4 kTrack{0.3f, 0.28f, 0.25f, 1.f};
constexpr glm::vec4 kFill{0.9f, 0.72f, 0.35f, 1.f};
constexpr glm::vec4 kScopeMask{0.f, 0.f, 0.f, 0.92f};
constexpr float kSightSquare = 600.f;  // the scope's view, centred, inside the 640-unit height

// Where an element sits in its parent: its anchor (a point of the parent, 0..1), its own pivot, the
// offset from the anchor to the pivot and its size, in canvas units.
struct Place {
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 offset{0.f, 0.f};
  glm::vec2 size{100.f, 40.f};
};

Object& Element(World& world, Object& parent, std::string_view name, const Place& place) {
  Object& o = world.CreateObject(name, &parent.transform());
  auto& rect = o.AddComponent<ui::RectTransform>();
  rect.anchorMin = rect.anchorMax = place.anchor;
  rect.pivot = place.pivot;
  rect.SetAnchoredPosition(place.offset);
  rect.sizeDelta = place.size;
  return o;
}

// A panel that fills its parent, hidden or shown, with a backing colour (none when alpha is 0).
Object& Screen(World& world, Object& parent, std::string_view name, const glm::vec4& colour, bool shown) {
  Object& o = world.CreateObject(name, &parent.transform());
  o.AddComponent<ui::RectTransform>().Stretch();
  if (colour.a > 0.f) o.AddComponent<ui::Image>().color = colour;
  o.SetActive(shown);
  return o;
}

ui::Text& AddText(Object& o, int size, const glm::vec4& colour, ui::TextAlign align) {
  auto& text = o.AddComponent<ui::Text>();
  text.fontSize = size;
  text.color = colour;
  text.alignment = align;
  text.raycastTarget = false;  // labels let the pointer through to what is under them
  return text;
}

// A text the code writes (a number, a tip).
engine::Ref<ui::Text> Figure(World& world, Object& parent, std::string_view name, const Place& place,
                             int size, const glm::vec4& colour, ui::TextAlign align = ui::TextAlign::Center) {
  return engine::Ref<ui::Text>(AddText(Element(world, parent, name, place), size, colour, align));
}

// A text from the localisation table, shown again in the new language when it changes.
void Caption(World& world, Object& parent, std::string_view name, const Place& place, std::string_view key,
             int size = kCaptionSize, const glm::vec4& colour = kCaption,
             ui::TextAlign align = ui::TextAlign::Center) {
  Object& o = Element(world, parent, name, place);
  AddText(o, size, colour, align);
  o.AddComponent<sdk::localization::LocalizedText>().key.assign(key);
}

engine::Ref<ui::Button> MakeButton(World& world, Object& parent, std::string_view name, const Place& place,
                                   std::string_view key, const glm::vec4& colour = kButtonColour) {
  Object& o = Element(world, parent, name, place);
  o.AddComponent<ui::Image>().color = colour;
  auto& button = o.AddComponent<ui::Button>();
  Object& label = world.CreateObject("Label", &o.transform());
  label.AddComponent<ui::RectTransform>().Stretch();
  AddText(label, kButtonTextSize, kFigure, ui::TextAlign::Center);
  label.AddComponent<sdk::localization::LocalizedText>().key.assign(key);
  return engine::Ref<ui::Button>(button);
}

// A slider from `min` to `max`: a track image taking the pointer, a fill showing the value.
engine::Ref<ui::Slider> MakeSlider(World& world, Object& parent, std::string_view name, const Place& place,
                                   float min, float max, bool vertical = false) {
  Object& o = Element(world, parent, name, place);
  o.AddComponent<ui::Image>().color = kTrack;
  auto& slider = o.AddComponent<ui::Slider>();
  slider.minValue = min;
  slider.maxValue = max;
  if (vertical) slider.direction = ui::Slider::Direction::BottomToTop;
  Object& fill = world.CreateObject("Fill", &o.transform());
  auto& fillRect = fill.AddComponent<ui::RectTransform>();
  fillRect.Stretch();
  auto& fillImage = fill.AddComponent<ui::Image>();
  fillImage.color = kFill;
  fillImage.raycastTarget = false;
  auto& sync = o.AddComponent<SliderFill>();
  sync.slider = engine::Ref<ui::Slider>(slider);
  sync.fill = engine::Ref<ui::RectTransform>(fillRect);
  return engine::Ref<ui::Slider>(slider);
}

// Calls a handler of the controller whenever the slider's value changes (the scene's wiring).
template <void (XM_GameUI::*Handler)()>
void WireSlider(const engine::Ref<ui::Slider>& slider, XM_GameUI& ui) {
  engine::Ref<XM_GameUI> controller(ui);
  slider->onValueChanged.Add([controller](float) {
    if (XM_GameUI* c = controller.get()) (c->*Handler)();
  });
}

template <void (XM_GameUI::*Handler)()>
void WireButton(const engine::Ref<ui::Button>& button, XM_GameUI& ui) {
  button->onClick.Add<Handler>(ui);
}

// The HUD: the minimap top left, health bottom left, rounds bottom right, the pause button top right, reload
// and next weapon above the rounds, the scope button (shown while the sniper rifle is drawn) beside them.
void BuildHud(World& world, Object& hud, XM_GameUI& ui) {
  Object& health =
      Element(world, hud, "HealthBox", {{0.f, 0.f}, {0.f, 0.f}, {20.f, kHudBottom}, {220.f, 100.f}});
  health.AddComponent<ui::Image>().color = kBacking;
  health.GetComponent<ui::Image>()->raycastTarget = false;
  Caption(world, health, "HealthCaption", {{0.f, 1.f}, {0.f, 1.f}, {14.f, -8.f}, {200.f, 30.f}},
          keys::kHudHealth, kCaptionSize, kCaption, ui::TextAlign::Left);
  ui.hasHealthCountText =
      Figure(world, health, "HasHealthCountText", {{0.f, 0.f}, {0.f, 0.f}, {14.f, 8.f}, {200.f, 50.f}},
             kFigureSize, kFigure, ui::TextAlign::Left);

  Object& ammo =
      Element(world, hud, "AmmoBox", {{1.f, 0.f}, {1.f, 0.f}, {-20.f, kHudBottom}, {220.f, 100.f}});
  ammo.AddComponent<ui::Image>().color = kBacking;
  ammo.GetComponent<ui::Image>()->raycastTarget = false;
  Caption(world, ammo, "AmmoCaption", {{1.f, 1.f}, {1.f, 1.f}, {-14.f, -8.f}, {200.f, 30.f}}, keys::kHudAmmo,
          kCaptionSize, kCaption, ui::TextAlign::Right);
  ui.hasAmmoCountText =
      Figure(world, ammo, "HasAmmoCountText", {{1.f, 0.f}, {1.f, 0.f}, {-14.f, 8.f}, {200.f, 50.f}},
             kFigureSize, kFigure, ui::TextAlign::Right);

  ui.pauseBtn = MakeButton(world, hud, "PauseBtn", {{1.f, 1.f}, {1.f, 1.f}, {-16.f, -20.f}, {124.f, 60.f}},
                           keys::kHudPause);
  ui.reloadBtn =
      MakeButton(world, hud, "ReloadBtn",
                 {{1.f, 0.f}, {1.f, 0.f}, {-20.f, kHudBottom + 120.f}, kHudButtonSize}, keys::kHudReload);
  ui.nextWeaponBtn =
      MakeButton(world, hud, "NextWeaponBtn",
                 {{1.f, 0.f}, {1.f, 0.f}, {-20.f, kHudBottom + 190.f}, kHudButtonSize}, keys::kHudNextWeapon);
  ui.zoomBtn =
      MakeButton(world, hud, "ZoomBtn", {{1.f, 0.f}, {1.f, 0.f}, {-270.f, kHudBottom + 120.f}, {150.f, 60.f}},
                 keys::kHudScope, kAccent);
  // Shown by the sniper rifle while it is drawn.
  ui.zoomBtn->object().SetActive(false);
  // The minimap top left, under the counters and above the ammunition button.
  Element(world, hud, "MiniMap", {{0.f, 1.f}, {0.f, 1.f}, {20.f, -132.f}, {170.f, 170.f}})
      .AddComponent<MiniMap>();
}

// The options screen the pause screen's Options opens; its Back returns to the pause screen.
void BuildPauseOptions(Object& canvas, XM_GameUI& ui) {
  OptionsScreen& options = OptionsScreen::Build(canvas);
  options.backTo = ui.pauseUI;
  options.onBack.Add<&XM_GameUI::OnOptionsClosed>(ui);
  ui.optionsUI = options.object().ref();
  ui.optionsBackBtn = options.backButton;
}

// The pause screen: the title, the two look sliders with their values, and along the bottom resume,
// options and leave.
constexpr glm::vec2 kPauseButtonSize{240.f, 80.f};
constexpr float kPauseButtonSpacing = 270.f;
constexpr float kPauseButtonY = 110.f;

void BuildPause(World& world, Object& canvas, XM_GameUI& ui) {
  Object& pause = Screen(world, canvas, "PauseUI", kDim, false);
  ui.pauseUI = pause.ref();
  Caption(world, pause, "Title", {{0.5f, 1.f}, {0.5f, 1.f}, {0.f, -60.f}, {800.f, 80.f}}, keys::kPaused,
          kTitleSize, kFigure);
  struct Row {
    std::string_view name, key;
    float top;
    float max;
    engine::Ref<ui::Slider>* slider;
    engine::Ref<ui::Text>* value;
  };
  // The smoothing weight stays under 0.95: at 1 the look would never follow the drag.
  const Row rows[] = {
      {"Look", keys::kLookSensitivity, 200.f, 1.f, &ui.lookSlider, &ui.lookValueText},
      {"Smooth", keys::kLookSmooth, 290.f, 0.95f, &ui.smoothSlider, &ui.smoothValueText},
  };
  for (const Row& row : rows) {
    Caption(world, pause, std::string(row.name) + "Caption",
            {{0.5f, 1.f}, {1.f, 0.5f}, {-160.f, -row.top}, {280.f, 40.f}}, row.key, kButtonTextSize, kCaption,
            ui::TextAlign::Right);
    *row.slider = MakeSlider(world, pause, std::string(row.name) + "Slider",
                             {{0.5f, 1.f}, {0.f, 0.5f}, {-140.f, -row.top}, {300.f, 36.f}}, 0.f, row.max);
    *row.value = Figure(world, pause, std::string(row.name) + "ValueText",
                        {{0.5f, 1.f}, {0.f, 0.5f}, {180.f, -row.top}, {140.f, 40.f}}, kButtonTextSize,
                        kFigure, ui::TextAlign::Left);
  }
  WireSlider<&XM_GameUI::OnLookValueChanged>(ui.lookSlider, ui);
  WireSlider<&XM_GameUI::OnSmoothValueChanged>(ui.smoothSlider, ui);
  ui.pauseResumeBtn =
      MakeButton(world, pause, "ResumeButton",
                 {{0.5f, 0.f}, {0.5f, 0.f}, {-kPauseButtonSpacing, kPauseButtonY}, kPauseButtonSize},
                 keys::kResume, kAccent);
  ui.pauseOptionsBtn =
      MakeButton(world, pause, "OptionsButton",
                 {{0.5f, 0.f}, {0.5f, 0.f}, {0.f, kPauseButtonY}, kPauseButtonSize}, keys::kOptions);
  ui.pauseExitBtn = MakeButton(
      world, pause, "LeaveButton",
      {{0.5f, 0.f}, {0.5f, 0.f}, {kPauseButtonSpacing, kPauseButtonY}, kPauseButtonSize}, keys::kLeave);
  BuildPauseOptions(canvas, ui);
}

// The scope view: the view masked down to a square around the sights, the cross hairs, the zoom
// slider on the right, the fire button and the way back.
void BuildScope(World& world, Object& canvas, XM_GameUI& ui) {
  Object& zoom = Screen(world, canvas, "ZoomUI", glm::vec4(0.f), false);
  ui.zoomUI = zoom.ref();
  // Each mask reaches from its edge of the window to the sight square, however wide the window.
  struct Mask {
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta;
  };
  const float half = kSightSquare * 0.5f;
  const Mask masks[] = {
      {{0.f, 0.f}, {0.5f, 1.f}, {0.f, 0.5f}, {-half, 0.f}},
      {{0.5f, 0.f}, {1.f, 1.f}, {1.f, 0.5f}, {-half, 0.f}},
      {{0.5f, 0.5f}, {0.5f, 1.f}, {0.5f, 1.f}, {kSightSquare, -half}},
      {{0.5f, 0.f}, {0.5f, 0.5f}, {0.5f, 0.f}, {kSightSquare, -half}},
  };
  for (const Mask& mask : masks) {
    Object& o = world.CreateObject("Mask", &zoom.transform());
    auto& rect = o.AddComponent<ui::RectTransform>();
    rect.anchorMin = mask.anchorMin;
    rect.anchorMax = mask.anchorMax;
    rect.pivot = mask.pivot;
    rect.sizeDelta = mask.sizeDelta;
    auto& image = o.AddComponent<ui::Image>();
    image.color = kScopeMask;
    image.raycastTarget = false;
  }
  const Place hairs[] = {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {kSightSquare, 2.f}},
                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {2.f, kSightSquare}}};
  for (const Place& hair : hairs) {
    auto& image = Element(world, zoom, "CrossHair", hair).AddComponent<ui::Image>();
    image.color = {0.f, 0.f, 0.f, 1.f};
    image.raycastTarget = false;
  }
  ui.zoomSlider = MakeSlider(world, zoom, "ZoomSlider",
                             {{1.f, 0.5f}, {1.f, 0.5f}, {-110.f, 0.f}, {48.f, 340.f}}, 0.f, 1.f, true);
  WireSlider<&XM_GameUI::OnClickZoomUIChangeZoomView>(ui.zoomSlider, ui);
  WireButton<&XM_GameUI::OnClickZoomUIShootBtn>(
      MakeButton(world, zoom, "ShootBtn", {{1.f, 0.f}, {1.f, 0.f}, {-20.f, 20.f}, {220.f, 90.f}},
                 keys::kScopeShoot, kAccent),
      ui);
  WireButton<&XM_GameUI::OnClickZoomUQuitZoomBtn>(
      MakeButton(world, zoom, "QuitZoomBtn", {{1.f, 1.f}, {1.f, 1.f}, {-20.f, -20.f}, {220.f, 70.f}},
                 keys::kBack),
      ui);
}

// The continue screen: the question, the countdown and the button that asks for the video.
void BuildContinue(World& world, Object& canvas, XM_GameUI& ui) {
  Object& panel = Screen(world, canvas, "ContinueUI", kDim, false);
  ui.continueUI = panel.ref();
  Caption(world, panel, "Title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 200.f}, {900.f, 80.f}},
          keys::kContinueTitle, kTitleSize, kFigure);
  Caption(world, panel, "Message", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 120.f}, {900.f, 50.f}},
          keys::kContinueMessage, kButtonTextSize, kCaption);
  ui.timeCountText_ContinueUI =
      Figure(world, panel, "TimeCountText", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 10.f}, {300.f, 140.f}}, 120,
             kWarning);
  ui.continueBtn =
      MakeButton(world, panel, "ContinueBtn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -140.f}, {360.f, 90.f}},
                 keys::kRevive, kAccent);
}

// The game-over screen: the title, exit and share.
void BuildGameOver(World& world, Object& canvas, XM_GameUI& ui) {
  Object& panel = Screen(world, canvas, "GameOverUI", kDim, false);
  ui.gameOverUI = panel.ref();
  // The title on a banner of its own, from the top edge over the whole of the low-health warning:
  // kept up at a death, the warning lies beneath this screen and would show through the dimming.
  Object& banner =
      Element(world, panel, "TitleBanner", {{0.5f, 1.f}, {0.5f, 1.f}, {0.f, -88.f}, {820.f, 164.f}});
  auto& backing = banner.AddComponent<ui::Image>();
  backing.color = kTitleBanner;
  backing.raycastTarget = false;
  Caption(world, banner, "Title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 100.f}}, keys::kGameOver,
          80, kWarning);
  ui.gameOverExitBtn =
      MakeButton(world, panel, "ExitBtn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {-170.f, -80.f}, {300.f, 80.f}},
                 keys::kExit, kAccent);
  ui.gameOverShareBtn = MakeButton(world, panel, "ShareBtn",
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {170.f, -80.f}, {300.f, 80.f}}, keys::kShare);
}

// The low-health warning: it blinks over play and the scope, under the pause, continue and
// game-over screens, which it would otherwise write over (it keeps its state at a death).
void BuildLowHealthWarning(World& world, Object& canvas, XM_GameUI& ui) {
  Object& low =
      Element(world, canvas, "LowHealthUI", {{0.5f, 1.f}, {0.5f, 1.f}, {0.f, -132.f}, {600.f, 70.f}});
  auto& backing = low.AddComponent<ui::Image>();
  backing.color = {0.45f, 0.04f, 0.03f, 0.75f};
  backing.raycastTarget = false;
  Caption(world, low, "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {580.f, 60.f}}, keys::kHudLowHealth,
          40, kFigure);
  low.SetActive(false);
  ui.lowHealthUI = low.ref();
}

// The tips line over every screen, when no other screen brought one.
void BuildTips(World& world, Object& canvas, XM_GameUI& ui) {
  if (ui.tipsUI) return;
  Object& tips = Element(world, canvas, "TipsUI", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 120.f}, {900.f, 70.f}});
  auto& tipsBacking = tips.AddComponent<ui::Image>();
  tipsBacking.color = kBacking;
  tipsBacking.raycastTarget = false;
  ui.tipsText =
      Figure(world, tips, "TipsText", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {880.f, 60.f}}, 36, kFigure);
  tips.SetActive(false);
  ui.tipsUI = tips.ref();
}

// The references the screens' code drives on the player: the touch-look control, the mobile input
// and, on the sniper rifle, the scope button.
void ConnectPlayer(XM_GameUI& ui) {
  Object* player = ui.Player.get();
  if (!player) return;
  if (auto* look = player->GetComponent<framework::TouchLookControl>())
    ui.LookSensitivityControl = engine::Ref<framework::TouchLookControl>(*look);
  if (auto* input = player->GetComponent<framework::MobileInput>())
    ui.PlayerTouchSmooth = engine::Ref<framework::MobileInput>(*input);
  std::vector<XM_SniperGun*> rifles;
  player->GetComponentsInChildren<XM_SniperGun>(rifles, true);
  for (XM_SniperGun* rifle : rifles) rifle->ZoomButton = ui.zoomBtn->object().ref();
}

void AssignSounds(XM_GameUI& ui) {
  const engine::SoundLibrary* sounds = GameSoundLibrary();
  if (!sounds) return;
  ui.buttonSound = sounds->Find("button");
  ui.lowHealthSound = sounds->Find("low_health");
  ui.zoomButtonSound = sounds->Find("zoom");
}

}  // namespace

void BuildHudScreens(World& world, Object& canvas, Object& hud, XM_GameUI& ui) {
  BuildHud(world, hud, ui);
  BuildScope(world, canvas, ui);
  BuildLowHealthWarning(world, canvas, ui);
  BuildPause(world, canvas, ui);
  BuildContinue(world, canvas, ui);
  BuildGameOver(world, canvas, ui);
  BuildTips(world, canvas, ui);
  if (!ui.myIconAD) {
    // At the left edge, clear of the screens' titles and buttons in the middle.
    MyIconAD& icon = MyIconAD::Build(canvas);
    auto& rect = *icon.object().GetComponent<ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.f, 0.5f};
    rect.SetAnchoredPosition({40.f, 0.f});
    ui.myIconAD = engine::Ref<MyIconAD>(icon);
  }
  ConnectPlayer(ui);
  AssignSounds(ui);
}

}  // namespace game
