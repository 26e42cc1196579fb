#pragma once
// OptionsScreen: the options screen the home screen and the pause screen open. It owns the controls
// of the stored options (volumes, look, window, language and the five aids), writes each change to
// the settings at once and hands back to the screen it was opened from.
#include <array>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/options/aid_options.h"
#include "game/options/volume_options.h"
#include "sdk/localization/localized_text.h"

namespace game {

class OptionsScreen : public engine::Component {
 public:
  // The screen's design size in canvas units; it shrinks to fit a smaller parent.
  static constexpr float kWidth = 920.f, kHeight = 600.f;

  // Builds the screen, hidden, as "OptionsUI" over the whole of `parent` (a canvas).
  static OptionsScreen& Build(engine::Object& parent);

  engine::Ref<engine::Object> backTo;  // shown again by Back (the screen that opened this one)
  engine::Event<> onBack;              // raised after Back has switched the screens
  engine::Ref<engine::ui::Button> backButton;

  // Hides `from` and shows this screen; Back returns to `from`.
  void OpenFrom(engine::Object& from);
  void Back();
  // Puts the stored options into the controls (done each time the screen comes up).
  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
  void OnUpdate() override { FitToParent(); }

 private:
  struct Switch {
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<sdk::localization::LocalizedText> text;
  };
  struct VolumeRow {
    Volume volume = Volume::Master;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Text> value;
  };

  void BuildControls();
  void BuildVolumeRow(engine::Object& column, int row, Volume volume);
  void BuildLookRows(engine::Object& column);
  void BuildWindowRows(engine::Object& column);
  void BuildLanguageRow(engine::Object& column, int row);
  void BuildAidRows(engine::Object& column);
  static Switch BuildSwitch(engine::Object& column, int row, std::string_view name, std::string_view key);

  void OnVolumeChanged(std::size_t index, float value);
  void OnLookChanged(float value);
  void FlipInvertLook();
  void FlipFullscreen();
  void StepWindowSize(bool forward);
  void StepLanguage(bool forward);
  void FlipAid(std::size_t index);
  void ShowWindowSize();
  void ShowLanguage();
  void FitToParent();
  static void ShowSwitch(const Switch& control, bool on);

  engine::Ref<engine::Object> box_;  // the content, scaled down when the parent is smaller
  std::array<VolumeRow, 3> volumes_;
  engine::Ref<engine::ui::Slider> look_;
  engine::Ref<engine::ui::Text> lookValue_, windowSize_;
  engine::Ref<sdk::localization::LocalizedText> language_;
  Switch invertLook_, fullscreen_;
  std::array<Switch, kAllAids.size()> aids_;
};

}  // namespace game
