#pragma once
// The consent dialog of China-channel builds: privacy and terms text for the build's brand, accept
// (stores the consent, lets game time run) and reject (a confirm-quit panel with Quit and Back).
// PrivacyCN is the dialog of the "PrivacyCNUI" templates; PrivacyEN is the same dialog in English.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace game {

class PrivacyDialog : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> acceptBtn;
  engine::Ref<engine::ui::Button> rejectBtn;
  engine::Ref<engine::Object> quitGameUI;  // the confirm-quit panel
  engine::Ref<engine::ui::Button> quitGameBtn;
  engine::Ref<engine::ui::Button> backGameBtn;
  engine::Ref<engine::Object> orvaGamesTextContent;      // text for builds under the maker's own brand
  engine::Ref<engine::Object> velmoraStudioTextContent;  // text for the maker's second brand

  void OnClickAcceptBtn();
  void OnClickRejectBtn();
  void OnClickQuitGameBtn();
  void OnClickBackGameBtn();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;
};

class PrivacyCN final : public PrivacyDialog {};
class PrivacyEN final : public PrivacyDialog {};

// Registers "PrivacyCNUI" (landscape) and "PrivacyCNUI_SP" (portrait), both with a PrivacyCN.
void RegisterPrivacyTemplates();

}  // namespace game
