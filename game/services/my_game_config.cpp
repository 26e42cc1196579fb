/*
 * Answers questions about the running build by finding its row in a constant table and applying
 * that row's tests to the hub's channel. Each public method looks the row up afresh, so nothing is
 * cached and a changed channel shows at the next call. Yes-or-no answers come from the row or a
 * fixed fallback, while the store address and share text go through a settings reader that takes
 * the table's value as its default. The privacy and terms addresses add a fixed path to a brand
 * site chosen by IsOrvaGames.
 */
#include "game/services/my_game_config.h"

#include <array>
#include <string_view>

#include "engine/platform/application.h"
#include "game/services/orva.h"
#include "game/services/service_settings.h"

namespace game {
namespace {

using ChannelTest = bool (*)(Channel);

// One row per game. Only this game is published from this code base; a row of another title would
// go here with its own identifier.
struct GameRow {
  std::string_view identifier;
  ChannelTest showRank;
  ChannelTest showRateShare;
  std::array<std::string_view, 3> storeURL;   // GooglePlay, CNiOS, WDiOS
  std::array<std::string_view, 3> shareText;  // GooglePlay, CNiOS, WDiOS
  ChannelTest isOrvaGames;
  bool horizontalScreen;
  bool hasIAP;
};

constexpr GameRow kRows[] = {
    {MyGameConfig::kOwnIdentifier,
     [](Channel c) { return c == Channel::GooglePlay; },
     [](Channel c) { return static_cast<int>(c) < 2; },
     {"https://play.example.com/store/apps/details?id=com.ossuary.game", "", ""},
     {"Ossuary: clear the crypts before the dead clear you. ", "", ""},
     [](Channel) { return true; },
     true,
     false},
};

constexpr std::string_view kOwnBrandSite = "https://ossuary.example.com";
constexpr std::string_view kSecondBrandSite = "https://bonelight.example.com";

const GameRow* CurrentRow() {
  const std::string identifier = engine::Application::Identifier();
  // Rows are bound by reference: the returned pointer must lead into kRows, which lives for the
  // whole run, not to a loop copy.
  for (const GameRow& row : kRows)
    if (row.identifier == identifier) return &row;
  return nullptr;
}

Channel CurrentChannel() {
  // Questions asked while there is no hub are answered as for GooglePlay.
  return Orva::Instance ? Orva::Instance->curChannel : Channel::GooglePlay;
}

// `fallback` is the answer for an identifier without a row; no test runs then.
bool Ask(ChannelTest GameRow::*test, bool fallback) {
  const GameRow* row = CurrentRow();
  return row ? (row->*test)(CurrentChannel()) : fallback;
}

using SettingReader = std::string (*)(std::string_view key, std::string_view fallback);

// A per-channel column of the row, overridable by "<prefix><channel name>" read with `read`.
std::string PerChannel(std::array<std::string_view, 3> GameRow::*column, std::string_view settingPrefix,
                       SettingReader read) {
  const GameRow* row = CurrentRow();
  const Channel channel = CurrentChannel();
  const int index = ChannelColumn(channel);
  // An unknown game or a negative column gives an empty string before the settings are read, so an
  // override cannot fill it in.
  if (!row || index < 0) return "";
  std::string key = std::string(settingPrefix) + std::string(ChannelName(channel));
  return read(key, (row->*column)[std::size_t(index)]);
}

std::string BrandSite() {
  return MyGameConfig::IsOrvaGames()
             ? ServiceSettings::Address(ServiceSettings::kOwnBrandSite, kOwnBrandSite)
             : ServiceSettings::Address(ServiceSettings::kSecondBrandSite, kSecondBrandSite);
}

}  // namespace

bool MyGameConfig::ShowRank() {
  return Ask(&GameRow::showRank, false);
}
bool MyGameConfig::ShowRateShare() {
  return Ask(&GameRow::showRateShare, false);
}
std::string MyGameConfig::StoreURL() {
  // An address the game opens: it passes the web-address gate like every other.
  return PerChannel(&GameRow::storeURL, ServiceSettings::kStoreURLPrefix, &ServiceSettings::Address);
}
std::string MyGameConfig::ShareText() {
  return PerChannel(&GameRow::shareText, ServiceSettings::kShareTextPrefix, &ServiceSettings::Text);
}
bool MyGameConfig::IsOrvaGames() {
  // The fallback is true here, unlike in the other tests, so an identifier without a row gets the
  // default kOwnBrandSite in PrivacyURL and TermsURL.
  return Ask(&GameRow::isOrvaGames, true);
}
bool MyGameConfig::IsHorizontalScreen() {
  const GameRow* row = CurrentRow();
  return row ? row->horizontalScreen : true;
}
bool MyGameConfig::HasIAP() {
  const GameRow* row = CurrentRow();
  return row ? row->hasIAP : false;
}
std::string MyGameConfig::PrivacyURL() {
  return BrandSite() + "/privacy-policy/";
}
std::string MyGameConfig::TermsURL() {
  return BrandSite() + "/terms-conditions/";
}

}  // namespace game
