#pragma once
// LocalizedText: the text component of the localisation service. It shows the text of a key (with
// its numbered arguments) in an interface Text and shows it again whenever the language changes,
// so code that sets a text with numbers ("PASS LEVEL (3/12) !") sets the key and the numbers here
// instead of the finished string. It owns no Text: it writes to `target`, or to the Text of its own
// object when `target` is unset.
//
// Threading: main thread only.
// Lifetime: listens to the service installed when it is enabled, until it is disabled.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"
#include "sdk/localization/localization.h"

namespace sdk::localization {

class LocalizedText : public engine::Component {
 public:
  std::string key;                       // scene setting: the text shown
  std::vector<std::string> arguments;    // filled into "{0}", "{1}" ...
  engine::Ref<engine::ui::Text> target;  // unset: the Text on this object

  // Shows `newKey` with these arguments now and after every language change.
  template <class... Args>
  void SetKey(std::string_view newKey, const Args&... args) {
    key.assign(newKey);
    arguments = {Localization::ToArgument(args)...};
    Refresh();
  }
  // Writes the current language's text into the target (nothing without a key or a target).
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ui::Text* Target();
  engine::Ref<Localization> listeningTo_;
};

}  // namespace sdk::localization
