/*
 * Builds a settings panel in two columns, general settings on the left and aids on the right, and
 * keeps its controls in step with the stored options. Values live in the option stores, not here:
 * a change is written to its store first, then read back to update the control. Refresh does the
 * reading half for the whole panel, without setting off the change handlers. OpenFrom hides the
 * screen it was called from and remembers it, and Back shows that screen again.
 */
#include "game/scenes/options_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/sound_manager.h"
#include "game/frontend/languages.h"
#include "game/frontend/my_language.h"
#include "game/frontend/text_keys.h"
#include "game/options/display_options.h"
#include "game/options/look_options.h"
#include "game/scenes/front_end_widgets.h"
#include "game/scenes/slider_fill.h"
#include "sdk/localization/language_names.h"
#include "sdk/localization/localization.h"

namespace game {
namespace {

using engine::Object;
namespace ui = engine::ui;
namespace w = frontend_widgets;
namespace keys = TextKeys;

// Rows of both columns: the first row's centre and the step down to the next, in canvas units.
constexpr float kFirstRowY = 190.f;
constexpr float kRowStep = 54.f;
constexpr float kColumnWidth = 440.f;
constexpr float kControlWidth = 210.f;
// 440 - 210 - 10 = 220: caption and control share the column's width with a gap of 10 between
// them.
constexpr float kCaptionWidth = kColumnWidth - kControlWidth - 10.f;
constexpr float kSwitchWidth = 110.f;
// The aids' column has only switches on the right: its captions take the rest of the row.
constexpr float kAidCaptionWidth = kColumnWidth - kSwitchWidth - 10.f;
constexpr float kRowHeight = 48.f;
constexpr int kTextSize = 22;

constexpr glm::vec4 kBoxColour{0.08f, 0.07f, 0.1f, 0.96f};
constexpr glm::vec4 kCaptionColour{0.92f, 0.88f, 0.8f, 1.f};
constexpr glm::vec4 kValueColour{1.f, 0.97f, 0.9f, 1.f};
constexpr glm::vec4 kTrack{0.3f, 0.28f, 0.25f, 1.f};
constexpr glm::vec4 kFill{0.9f, 0.72f, 0.35f, 1.f};
constexpr glm::vec4 kSwitchOn{0.2f, 0.5f, 0.28f, 0.95f};
constexpr glm::vec4 kSwitchOff{0.3f, 0.27f, 0.3f, 0.95f};

// One row of the aids' column. The name serves twice, as the stem of the row's object names and as
// the English text of its caption.
struct AidRow {
  Aid aid;
  std::string_view name, key;
};
// The position in this table is also the index into the screen's switches, which building,
// flipping and refreshing share. The length comes from kAllAids, so an aid added there needs a row
// here too: a missing one would compile and leave a last row with an empty name and key.
constexpr std::array<AidRow, kAllAids.size()> kAidRows{{
    {Aid::SpottedMarker, "SpottedMarker", keys::kAidSpotted},
    {Aid::SoundCaptions, "SoundCaptions", keys::kAidSoundCaptions},
    {Aid::DamageDirection, "DamageDirection", keys::kAidDamageDirection},
    {Aid::EnemyOutlines, "EnemyOutlines", keys::kAidOutlines},
    {Aid::HeadshotMarker, "HeadshotMarker", keys::kAidHeadshot},
}};

// A slider row: the track on the left of the control, its value on the right.
constexpr glm::vec2 kSliderSize{124.f, 26.f};
// Measured from the control's centre, the track runs from -105 to 19 and the value from 27 to 105,
// so 8 units separate them.
constexpr glm::vec2 kSliderOffset{-kControlWidth / 2.f + 62.f, 0.f};
constexpr glm::vec2 kSliderValueSize{78.f, kRowHeight};
constexpr glm::vec2 kSliderValueOffset{kControlWidth / 2.f - 39.f, 0.f};
// A stepper row: "<" and ">" at the control's ends, the value between them.
constexpr float kArrowSize = 36.f;
constexpr glm::vec2 kArrowOffset{kControlWidth / 2.f - kArrowSize / 2.f, 0.f};
// 210 - 72 - 4 = 134, which leaves 2 units between the value and the arrow on either side.
constexpr glm::vec2 kStepValueSize{kControlWidth - 2.f * kArrowSize - 4.f, kRowHeight};

// Rows count down from 0 at the top: row 0 is centred at 190 and row 7, the last on the left, at
// 190 - 7 * 54 = -188. With rows 48 high, 6 units stay free between neighbours.
float RowY(int row) {
  return kFirstRowY - kRowStep * float(row);
}

// The control's centre in its column: right of the caption.
glm::vec2 ControlAt(int row) {
  // The centre is at 220 - 105 = 115, so a control spans 10 to 220 and ends at the column's right
  // edge.
  return {kColumnWidth / 2.f - kControlWidth / 2.f, RowY(row)};
}

// A row's caption, left-aligned at the column's left edge.
void RowCaption(Object& column, int row, std::string_view name, std::string_view key,
                std::string_view english, float width = kCaptionWidth) {
  // Offsets name an element's centre, hence the half width: a caption of 220 is placed at -110 and
  // spans -220 to 0. A wider caption grows to the right and keeps its left edge.
  Object& o = w::Element(column, std::string(name) + "Caption", {width, kRowHeight},
                         {-kColumnWidth / 2.f + width / 2.f, RowY(row)});
  ui::Text& text = w::Caption(o, key, english, kTextSize);
  text.color = kCaptionColour;
  text.alignment = ui::TextAlign::Left;
}

ui::Text& ValueText(Object& parent, std::string_view name, glm::vec2 size, glm::vec2 offset) {
  Object& o = w::Element(parent, name, size, offset);
  auto& text = o.AddComponent<ui::Text>();
  text.fontSize = kTextSize;
  text.color = kValueColour;
  // The text takes no taps, so it cannot get in the way of a control it overlaps.
  text.raycastTarget = false;
  return text;
}

// Returns a slider with no listener and no value of its own choosing; the caller connects it and
// Refresh fills it in.
ui::Slider& MakeSlider(Object& parent, std::string_view name, glm::vec2 size, glm::vec2 offset) {
  Object& o = w::Element(parent, name, size, offset);
  o.AddComponent<ui::Image>().color = kTrack;
  auto& slider = o.AddComponent<ui::Slider>();
  Object& fill = w::Element(o, "Fill", {0.f, 0.f}, {0.f, 0.f});
  auto& fillRect = *fill.GetComponent<ui::RectTransform>();
  fillRect.Stretch();
  auto& image = fill.AddComponent<ui::Image>();
  image.color = kFill;
  image.raycastTarget = false;
  // The fill follows the slider through this component and not through onValueChanged, because
  // Refresh sets values without notifying and a listener would miss them.
  auto& sync = o.AddComponent<SliderFill>();
  sync.slider = engine::Ref<ui::Slider>(slider);
  sync.fill = engine::Ref<ui::RectTransform>(fillRect);
  return slider;
}

std::string Percent(float value) {
  // Rounds to the nearest whole percent: 0.456 shows as 46%, where a plain cast would give 45%.
  return fmt::format("{}%", int(std::lround(value * 100.f)));
}

std::string SensitivityText(float value) {
  return fmt::format("{:.2f}", value);
}

// The language in force, as the game numbers it (English when the service names another).
Languages CurrentLanguage() {
  // The hub's own value wins, and the localization service is asked only when there is no hub. The
  // cast below relies on LanguageIndex counting in the order of the Languages enum.
  if (MyLanguage* hub = HubLanguage()) return hub->curLanguage;
  const auto index = sdk::localization::LanguageIndex(sdk::localization::Get().CurrentLanguage());
  return index ? Languages(*index) : Languages::English;
}

}  // namespace

OptionsScreen& OptionsScreen::Build(Object& parent) {
  Object& root = w::Panel(parent, "OptionsUI", w::kDim);
  // Switched off before the component is added, so the screen is not active while its controls are
  // still missing. OpenFrom switches it on.
  root.SetActive(false);
  auto& screen = root.AddComponent<OptionsScreen>();
  screen.BuildControls();
  return screen;
}

void OptionsScreen::BuildControls() {
  Object& box = w::Element(object(), "Box", {kWidth, kHeight}, {0.f, 0.f});
  box.AddComponent<ui::Image>().color = kBoxColour;
  box_ = box.ref();
  ui::Text& title = w::Caption(w::Element(box, "Title", {kWidth - 40.f, 60.f}, {0.f, kHeight / 2.f - 44.f}),
                               keys::kOptions, "Options", 40);
  title.color = w::kTitleColour;
  // The columns are centred at -230 and 230, each 440 wide, which leaves 20 units between them in
  // the middle of the box.
  Object& left = w::Element(box, "General", {kColumnWidth, kHeight}, {-kColumnWidth / 2.f - 10.f, 0.f});
  Object& right = w::Element(box, "Aids", {kColumnWidth, kHeight}, {kColumnWidth / 2.f + 10.f, 0.f});
  // The volumes take the left column from row 0. The builders after them use the fixed rows 3 to
  // 7, so there is room for three volumes; a fourth would need the later rows moved down.
  for (std::size_t i = 0; i < kAllVolumes.size(); ++i) BuildVolumeRow(left, int(i), kAllVolumes[i]);
  BuildLookRows(left);
  BuildWindowRows(left);
  BuildLanguageRow(left, 7);
  BuildAidRows(right);
  ui::Button& back = w::AddButton(box, "OptionsBackButton", {260.f, 64.f}, {0.f, -kHeight / 2.f + 52.f},
                                  keys::kBack, "Back", 30);
  backButton = engine::Ref<ui::Button>(back);
  back.onClick.Add<&OptionsScreen::Back>(*this);
}

// The row number picks the names and captions, while `volume` decides what is stored. The three
// tables below must therefore keep the order of kAllVolumes, or a caption would stand beside
// another volume's slider.
void OptionsScreen::BuildVolumeRow(Object& column, int row, Volume volume) {
  static constexpr std::array<std::string_view, 3> names{"MasterVolume", "MusicVolume", "EffectsVolume"};
  static constexpr std::array<std::string_view, 3> captionKeys{keys::kMasterVolume, keys::kMusicVolume,
                                                               keys::kEffectsVolume};
  static constexpr std::array<std::string_view, 3> english{"Master Volume", "Music Volume", "Effects Volume"};
  const auto index = std::size_t(row);
  RowCaption(column, row, names[index], captionKeys[index], english[index]);
  const glm::vec2 at = ControlAt(row);
  ui::Slider& slider =
      MakeSlider(column, std::string(names[index]) + "Slider", kSliderSize, at + kSliderOffset);
  VolumeRow& entry = volumes_[index];
  entry.volume = volume;
  entry.slider = engine::Ref<ui::Slider>(slider);
  entry.value = engine::Ref<ui::Text>(
      ValueText(column, std::string(names[index]) + "Value", kSliderValueSize, at + kSliderValueOffset));
  // The listener holds a checked reference and not a bare `this`, so a call after the screen is
  // gone does nothing.
  engine::Ref<OptionsScreen> self(*this);
  slider.onValueChanged.Add([self, index](float value) {
    if (OptionsScreen* screen = self.get()) screen->OnVolumeChanged(index, value);
  });
}

void OptionsScreen::BuildLookRows(Object& column) {
  RowCaption(column, 3, "LookSensitivity", keys::kLookSensitivity, "Look Sensitivity");
  const glm::vec2 at = ControlAt(3);
  ui::Slider& slider =
      MakeSlider(column, "LookSensitivitySlider", {kControlWidth - 70.f, 26.f}, at - glm::vec2(35.f, 0.f));
  // Kept so that Refresh can move the slider to the stored sensitivity later; nothing sets its
  // value here.
  look_ = engine::Ref<ui::Slider>(slider);
  lookValue_ = engine::Ref<ui::Text>(
      ValueText(column, "LookSensitivityValue", kSliderValueSize, at + kSliderValueOffset));
  slider.onValueChanged.Add<&OptionsScreen::OnLookChanged>(*this);

  RowCaption(column, 4, "InvertLook", keys::kInvertLook, "Invert Look");
  invertLook_ = BuildSwitch(column, 4, "InvertLook", keys::kInvertLook);
  // The listener is added here and not in BuildSwitch, since each switch flips a different option.
  invertLook_.button->onClick.Add<&OptionsScreen::FlipInvertLook>(*this);
}

void OptionsScreen::BuildWindowRows(Object& column) {
  RowCaption(column, 5, "Fullscreen", keys::kFullscreen, "Fullscreen");
  fullscreen_ = BuildSwitch(column, 5, "Fullscreen", keys::kFullscreen);
  fullscreen_.button->onClick.Add<&OptionsScreen::FlipFullscreen>(*this);

  RowCaption(column, 6, "WindowSize", keys::kWindowSize, "Window Size");
  const glm::vec2 at = ControlAt(6);
  // The arrows get an empty text key because the signs need no translation. The anchor is spelled
  // out only to reach the colour argument after it.
  ui::Button& smaller = w::AddButton(column, "WindowSizeSmaller", {kArrowSize, kArrowSize}, at - kArrowOffset,
                                     {}, "<", kTextSize, {0.5f, 0.5f}, w::kQuietButtonColour);
  ui::Button& larger = w::AddButton(column, "WindowSizeLarger", {kArrowSize, kArrowSize}, at + kArrowOffset,
                                    {}, ">", kTextSize, {0.5f, 0.5f}, w::kQuietButtonColour);
  windowSize_ = engine::Ref<ui::Text>(ValueText(column, "WindowSizeValue", kStepValueSize, at));
  engine::Ref<OptionsScreen> self(*this);
  smaller.onClick.Add([self] {
    if (OptionsScreen* screen = self.get()) screen->StepWindowSize(false);
  });
  larger.onClick.Add([self] {
    if (OptionsScreen* screen = self.get()) screen->StepWindowSize(true);
  });
}

void OptionsScreen::BuildLanguageRow(Object& column, int row) {
  RowCaption(column, row, "Language", keys::kLanguageTitle, "Language");
  const glm::vec2 at = ControlAt(row);
  ui::Button& previous = w::AddButton(column, "LanguagePrevious", {kArrowSize, kArrowSize}, at - kArrowOffset,
                                      {}, "<", kTextSize, {0.5f, 0.5f}, w::kQuietButtonColour);
  ui::Button& next = w::AddButton(column, "LanguageNext", {kArrowSize, kArrowSize}, at + kArrowOffset, {},
                                  ">", kTextSize, {0.5f, 0.5f}, w::kQuietButtonColour);
  Object& name = w::Element(column, "LanguageValue", kStepValueSize, at);
  ui::Text& text = ValueText(name, "Text", kStepValueSize, {0.f, 0.f});
  // The name is shown through a text key, which ShowLanguage sets; until then this component has
  // none from here.
  auto& localized = text.object().AddComponent<sdk::localization::LocalizedText>();
  language_ = engine::Ref<sdk::localization::LocalizedText>(localized);
  engine::Ref<OptionsScreen> self(*this);
  previous.onClick.Add([self] {
    if (OptionsScreen* screen = self.get()) screen->StepLanguage(false);
  });
  next.onClick.Add([self] {
    if (OptionsScreen* screen = self.get()) screen->StepLanguage(true);
  });
}

void OptionsScreen::BuildAidRows(Object& column) {
  for (std::size_t i = 0; i < kAidRows.size(); ++i) {
    const AidRow& row = kAidRows[i];
    RowCaption(column, int(i), row.name, row.key, row.name, kAidCaptionWidth);
    aids_[i] = BuildSwitch(column, int(i), row.name, row.key);
    engine::Ref<OptionsScreen> self(*this);
    // Captures the row's index by value, so each switch keeps its own after the loop has moved on.
    aids_[i].button->onClick.Add([self, i] {
      if (OptionsScreen* screen = self.get()) screen->FlipAid(i);
    });
  }
}

OptionsScreen::Switch OptionsScreen::BuildSwitch(Object& column, int row, std::string_view name,
                                                 std::string_view /*captionKey*/) {
  // The switch is 120 wide and centred at 115 + 105 - 60 = 160, so it ends at 220, flush with the
  // column's right edge. It is built in the "On" look whatever the option says; ShowSwitch
  // corrects that.
  ui::Button& button = w::AddButton(column, std::string(name) + "Switch", {120.f, 42.f},
                                    ControlAt(row) + glm::vec2(kControlWidth / 2.f - 60.f, 0.f), keys::kOn,
                                    "On", kTextSize, {0.5f, 0.5f}, kSwitchOn);
  Switch control;
  control.button = engine::Ref<ui::Button>(button);
  control.image = engine::Ref<ui::Image>(*button.object().GetComponent<ui::Image>());
  // Relies on AddButton making the caption the button's first child, with a LocalizedText on it.
  // Both are used without a check, so a change to that widget's structure must be followed here.
  Object& label = button.object().transform().GetChild(0)->object();
  control.text =
      engine::Ref<sdk::localization::LocalizedText>(*label.GetComponent<sdk::localization::LocalizedText>());
  return control;
}

// --- Opening and closing ---------------------------------------------------------------------------

void OptionsScreen::OpenFrom(Object& from) {
  // Remembered as a checked reference, because the opening screen may be destroyed while the
  // options are open.
  backTo = from.ref();
  from.SetActive(false);
  object().SetActive(true);
}

void OptionsScreen::Back() {
  SoundManager::PlayBtnSound();
  object().SetActive(false);
  // If the opening screen no longer exists, the options simply close. Listeners of onBack are told
  // last, when the screens have already changed places.
  if (Object* from = backTo.get()) from->SetActive(true);
  onBack.Raise();
}

// Brings every control in line with the stores, for values that may have changed while the screen
// was closed.
void OptionsScreen::Refresh() {
  for (VolumeRow& row : volumes_) {
    const float value = StoredVolume(row.volume);
    // Setting the value silently matters: a notification would run OnVolumeChanged, which would
    // write the value just read back to the store and apply the volumes again.
    if (ui::Slider* slider = row.slider.get()) slider->SetValueWithoutNotify(value);
    if (ui::Text* text = row.value.get()) text->SetText(Percent(value));
  }
  const float sensitivity = StoredLookSensitivity();
  if (ui::Slider* slider = look_.get()) slider->SetValueWithoutNotify(sensitivity);
  if (ui::Text* text = lookValue_.get()) text->SetText(SensitivityText(sensitivity));
  ShowSwitch(invertLook_, InvertLook());
  ShowSwitch(fullscreen_, StoredFullscreen());
  for (std::size_t i = 0; i < kAidRows.size(); ++i) ShowSwitch(aids_[i], AidEnabled(kAidRows[i].aid));
  ShowWindowSize();
  ShowLanguage();
  FitToParent();
}

// The box keeps its design size where the parent has room and shrinks evenly where it has not (a
// narrow or very wide window), so every row stays inside the screen.
void OptionsScreen::FitToParent() {
  Object* box = box_.get();
  const auto* parent = object().GetComponent<ui::RectTransform>();
  // Before the first layout the parent has no usable size, so the box keeps the scale it has.
  if (!box || !parent || !parent->laidOut()) return;
  const glm::vec2 room = parent->rect().size;
  if (room.x <= 0.f || room.y <= 0.f) return;
  // The tighter direction decides for both, and 1 is the upper limit. Room for 80% of the width
  // and 90% of the height gives 0.8; room for twice both still gives 1.
  const float scale = std::min({1.f, room.x / kWidth, room.y / kHeight});
  box->transform().SetLocalScale({scale, scale, 1.f});
}

// --- Changes ---------------------------------------------------------------------------------------

void OptionsScreen::OnVolumeChanged(std::size_t index, float value) {
  VolumeRow& row = volumes_[index];
  // Stored before anything else, because the text below and ApplyStoredVolumes both work from the
  // stored value. The text thus shows what was kept, even if the store adjusted what the slider
  // sent.
  SetStoredVolume(row.volume, value);
  if (ui::Text* text = row.value.get()) text->SetText(Percent(StoredVolume(row.volume)));
  ApplyStoredVolumes(world());
}

void OptionsScreen::OnLookChanged(float value) {
  SetLookSensitivity(value);
  // Read back from the store for the same reason as the volumes: the number shown is the one in
  // force.
  if (ui::Text* text = lookValue_.get()) text->SetText(SensitivityText(StoredLookSensitivity()));
}

void OptionsScreen::FlipInvertLook() {
  SoundManager::PlayBtnSound();
  SetInvertLook(!InvertLook());
  // Shows the option as it reads after the change, not the value that was asked for.
  ShowSwitch(invertLook_, InvertLook());
}

void OptionsScreen::FlipFullscreen() {
  SoundManager::PlayBtnSound();
  SetStoredFullscreen(!StoredFullscreen());
  ShowSwitch(fullscreen_, StoredFullscreen());
}

void OptionsScreen::StepWindowSize(bool forward) {
  SoundManager::PlayBtnSound();
  const WindowSize current = StoredWindowSize();
  // Steps from the stored size, so repeated presses walk through the sizes one at a time.
  SetStoredWindowSize(forward ? NextWindowSize(current) : PreviousWindowSize(current));
  ShowWindowSize();
}

void OptionsScreen::StepLanguage(bool forward) {
  SoundManager::PlayBtnSound();
  const int current = int(CurrentLanguage());
  // Going back adds the count less one, since % in C++ gives a negative result for a negative
  // number. With five languages, a step back from 0 is (0 + 4) % 5 = 4, where (0 - 1) % 5 would be
  // -1. A step forward from the last wraps to 0.
  const int step = forward ? 1 : kLanguageCount - 1;
  ChooseLanguage(Languages((current + step) % kLanguageCount));
  // Asks for the current language afresh, so the row names the one in force after the choice.
  ShowLanguage();
}

void OptionsScreen::FlipAid(std::size_t index) {
  SoundManager::PlayBtnSound();
  // The index is a row of kAidRows, which turns it into the aid; it must not be used as an Aid
  // value directly.
  const Aid aid = kAidRows[index].aid;
  SetAidEnabled(aid, !AidEnabled(aid));
  ShowSwitch(aids_[index], AidEnabled(aid));
}

void OptionsScreen::ShowWindowSize() {
  const WindowSize size = StoredWindowSize();
  if (ui::Text* text = windowSize_.get()) text->SetText(WindowSizeText(size));
}

void OptionsScreen::ShowLanguage() {
  if (sdk::localization::LocalizedText* text = language_.get())
    text->SetKey(std::string(keys::kLanguageNamePrefix) + std::string(LanguageName(CurrentLanguage())));
}

// Changes only the look of a switch, never the option behind it. Colour and label are checked
// separately, so one still updates if the other is gone.
void OptionsScreen::ShowSwitch(const Switch& control, bool on) {
  if (ui::Image* image = control.image.get()) image->color = on ? kSwitchOn : kSwitchOff;
  if (sdk::localization::LocalizedText* text = control.text.get()) text->SetKey(on ? keys::kOn : keys::kOff);
}

}  // namespace game
