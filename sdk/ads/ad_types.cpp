/*
 * Maps the ad enums, including those of the two network interfaces, to fixed text. Each function
 * returns a view of a string literal, so the result stays valid for the whole run and needs no
 * copy.
 */
#include "sdk/ads/ad_types.h"
#include "sdk/ads/primary_network.h"
#include "sdk/ads/secondary_network.h"

namespace sdk::ads {

std::string_view NetworkName(NetworkId network) {
  switch (network) {
    case NetworkId::Primary:
      return "primary";
    case NetworkId::Secondary:
      return "secondary";
  }
  // The switch has no default branch, so compilers that check enum coverage can point out a new
  // enumerator. This line catches values outside the enum.
  return "?";
}

std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
  }
  return "?";
}

std::string_view BannerPositionName(BannerPosition position) {
  // A two-way choice without a "?" case: anything other than Top reads as "bottom".
  return position == BannerPosition::Top ? "top" : "bottom";
}

std::string_view AdErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::Internal:
      return "Internal";
    case AdErrorCode::InvalidRequest:
      return "InvalidRequest";
    case AdErrorCode::NoFill:
      return "NoFill";
    case AdErrorCode::NotInitialized:
      return "NotInitialized";
    case AdErrorCode::NotReady:
      return "NotReady";
    case AdErrorCode::AnotherAdShowing:
      return "AnotherAdShowing";
    case AdErrorCode::Disabled:
      return "Disabled";
  }
  return "?";
}

// Separate from AdErrorCodeName because the two enums differ: this one has InvalidArgument and
// AlreadyShowing where the other has InvalidRequest and AnotherAdShowing.
std::string_view SecondaryErrorName(SecondaryError error) {
  switch (error) {
    case SecondaryError::Internal:
      return "Internal";
    case SecondaryError::InvalidArgument:
      return "InvalidArgument";
    case SecondaryError::NotInitialized:
      return "NotInitialized";
    case SecondaryError::NoFill:
      return "NoFill";
    case SecondaryError::NotReady:
      return "NotReady";
    case SecondaryError::AlreadyShowing:
      return "AlreadyShowing";
    case SecondaryError::Disabled:
      return "Disabled";
  }
  return "?";
}

std::string_view ShowCompletionName(ShowCompletion completion) {
  // Anything other than Completed reads as "Skipped", so a third outcome would need its own case
  // here.
  return completion == ShowCompletion::Completed ? "Completed" : "Skipped";
}

}  // namespace sdk::ads
