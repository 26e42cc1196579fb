/*
 * Subscribes to the installed service when enabled and rewrites the target on each change event.
 * The service is remembered so that disabling unsubscribes from that one, even if another has been
 * installed since.
 */
#include "sdk/localization/localized_text.h"

#include "engine/core/object.h"

namespace sdk::localization {

engine::ui::Text* LocalizedText::Target() {
  if (!target) target = object().GetComponent<engine::ui::Text>();
  return target.get();
}

void LocalizedText::Refresh() {
  if (key.empty()) return;
  if (engine::ui::Text* text = Target()) text->SetText(Get().Format(key, arguments));
}

void LocalizedText::OnEnable() {
  Localization& service = Get();
  service.OnLanguageChanged.Add<&LocalizedText::Refresh>(*this);
  listeningTo_ = engine::Ref<Localization>(service);
  // Catches up with language changes raised while the component was disabled.
  Refresh();
}

void LocalizedText::OnDisable() {
  if (Localization* service = listeningTo_.get())
    service->OnLanguageChanged.Remove<&LocalizedText::Refresh>(*this);
  listeningTo_ = nullptr;
}

}  // namespace sdk::localization
