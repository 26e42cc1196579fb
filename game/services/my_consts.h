#pragma once
// MyConsts: the string constants the service layer shares (store keys). The application
// identifiers of the maker's other games are configuration (MyGameConfig), not listed here.
#include <string_view>

namespace game {

struct MyConsts {
  static constexpr std::string_view LoseFocusTime = "LoseFocusTime";  // save-file key
  static constexpr std::string_view SHOW_PRIVACY = "ShowPrivacy";     // settings key
  static constexpr std::string_view ADS_REMOVED = "AdsRemoved";       // protected-store key
};

}  // namespace game
