#pragma once
// MyPrivacy: the hub's privacy and terms entry points. A China version opens the consent dialog for
// both (one dialog at a time, under the hub); any other build opens the brand's web page through the
// system's address handler.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class MyPrivacy : public engine::Component {
 public:
  static constexpr std::string_view kPrivacyCNUI = "PrivacyCNUI";        // landscape games
  static constexpr std::string_view kPrivacyCNUI_SP = "PrivacyCNUI_SP";  // portrait games

  void ShowPrivacyUI();
  void ShowTermsUI();
  // Opens the consent dialog unless one is open already.
  void ShowMyPrivacyUI();
  // The open consent dialog; null when none is open.
  engine::Object* OpenDialog() const;

 private:
  engine::Ref<engine::Object> dialog_;
};

}  // namespace game
