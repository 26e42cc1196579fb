#include "game/frontend/my_language.h"

#include "engine/core/object.h"
#include "game/frontend/text_keys.h"
#include "game/options/language_option.h"
#include "game/services/orva.h"
#include "game/services/remove_ads_ui.h"
#include "sdk/localization/localization.h"

namespace game {

void MyLanguage::OnCreate() {
  // A second hub brought in by a later scene load removes itself: its language component must not
  // put the system language back over the choice the player made on the panel.
  Orva* hub = Orva::Instance.get();
  if (hub && &hub->object() != &object()) return;
  curLanguage = ApplyStartUpLanguage();
  // The remove-ads screen asks for its texts by key; without a table it keeps its own English.
  if (sdk::localization::Get().HasText(TextKeys::kTimeLeft)) {
    RemoveAdsUI::SetLocalizer([](std::string_view key) { return sdk::localization::Get().Get(key); });
  }
}

MyLanguage* HubLanguage() {
  Orva* hub = Orva::Instance.get();
  return hub ? hub->object().GetComponent<MyLanguage>() : nullptr;
}

void ChooseLanguage(Languages language) {
  const std::string_view name = LanguageName(language);
  if (name.empty()) return;
  sdk::localization::Get().SetLanguage(name);
  if (MyLanguage* hubLanguage = HubLanguage()) hubLanguage->curLanguage = language;
  StoreLanguageName(name);
}

}  // namespace game
