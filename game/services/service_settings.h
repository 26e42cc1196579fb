#pragma once
// The engine-settings keys through which a build or a tester overrides the service layer's
// configuration (addresses, this game's row of the per-game table, ad unit names). Every key is
// optional; a missing or empty value keeps the built-in default, and an address the web-address
// gate refuses (not http or https, or malformed) is logged and the default serves.
#include <string>
#include <string_view>

namespace game::ServiceSettings {

// Addresses.
inline constexpr std::string_view kTimeServerURL = "Services.TimeServerURL";      // Date header source
inline constexpr std::string_view kReachabilityURL = "Services.ReachabilityURL";  // the online check
inline constexpr std::string_view kOwnBrandSite = "Services.OwnBrandSite";        // privacy, terms
inline constexpr std::string_view kSecondBrandSite = "Services.SecondBrandSite";
// This game's row: "Services.StoreURL.<Channel>" and "Services.ShareText.<Channel>" for GooglePlay,
// CNiOS and WDiOS; ad units "Services.AdUnit.<MyAdIds query>" (e.g. Services.AdUnit.BannerAdId_High).
inline constexpr std::string_view kStoreURLPrefix = "Services.StoreURL.";
inline constexpr std::string_view kShareTextPrefix = "Services.ShareText.";
inline constexpr std::string_view kAdUnitPrefix = "Services.AdUnit.";

// No server is built in: a build that ships sets these keys. Without them the reachability check
// answers "offline" at once and the remove-ads clock falls back to the device clock, with a log line.
inline constexpr std::string_view kDefaultTimeServerURL = "";
inline constexpr std::string_view kDefaultReachabilityURL = "";

// The stored text under `key`, or `fallback` when it is missing or empty.
std::string Text(std::string_view key, std::string_view fallback);
// As Text, for an address: a value that engine::WebAddressRefusal refuses is logged and `fallback`
// serves.
std::string Address(std::string_view key, std::string_view fallback);

}  // namespace game::ServiceSettings
