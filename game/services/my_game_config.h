#pragma once
// MyGameConfig: the per-game answers of the service layer, keyed by the application identifier of
// the running build (engine::Application::Identifier()) and the hub's channel. An identifier that
// is not in the table answers the safe defaults. This game's row can be overridden through the
// engine settings (service_settings.h).
#include <string>

#include "game/services/channel.h"

namespace game {

class MyGameConfig {
 public:
  // The application identifier of this game's own row.
  static constexpr std::string_view kOwnIdentifier = "com.ossuary.game";

  static bool ShowRank();
  static bool ShowRateShare();
  static std::string StoreURL();
  static std::string ShareText();
  static bool IsOrvaGames();
  static bool IsHorizontalScreen();
  static bool HasIAP();
  static std::string PrivacyURL();
  static std::string TermsURL();
};

}  // namespace game
