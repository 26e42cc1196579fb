#include "game/services/my_privacy.h"

#include "engine/platform/application.h"
#include "game/services/my_game_config.h"
#include "game/services/orva.h"
#include "game/services/service_screen.h"

namespace game {

void MyPrivacy::ShowPrivacyUI() {
  if (Orva::IsChinaVersion()) return ShowMyPrivacyUI();
  engine::Application::OpenURL(MyGameConfig::PrivacyURL());
}

void MyPrivacy::ShowTermsUI() {
  if (Orva::IsChinaVersion()) return ShowMyPrivacyUI();
  engine::Application::OpenURL(MyGameConfig::TermsURL());
}

engine::Object* MyPrivacy::OpenDialog() const {
  engine::Object* dialog = dialog_.get();
  return dialog && !dialog->IsDestroying() ? dialog : nullptr;
}

void MyPrivacy::ShowMyPrivacyUI() {
  // A second dialog over the first would need accepting twice (the hub's start and a home-screen
  // button both open it).
  if (OpenDialog()) return;
  const std::string_view name = MyGameConfig::IsHorizontalScreen() ? kPrivacyCNUI : kPrivacyCNUI_SP;
  const engine::Prefab* prefab = FindServiceScreen(name, "MyPrivacy", "consent dialog");
  if (!prefab) return;
  dialog_ = BuildServiceScreen(*this, *prefab);
}

}  // namespace game
