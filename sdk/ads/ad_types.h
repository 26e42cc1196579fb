#pragma once
// Small value types shared by both ad networks' interfaces and the advert screen: which network,
// which format, banner geometry and the reward a rewarded video grants.
#include <string>
#include <string_view>

namespace sdk::ads {

enum class NetworkId { Primary, Secondary };
std::string_view NetworkName(NetworkId network);

enum class AdFormat { Banner, Interstitial, Rewarded };
std::string_view AdFormatName(AdFormat format);

enum class BannerPosition { Top, Bottom };
std::string_view BannerPositionName(BannerPosition position);

// Banner size in density-independent pixels. A full-width banner spans the screen's width and
// `widthDp` is ignored; its height is the strip the client reserves.
struct BannerSize {
  int widthDp = 320;
  int heightDp = 50;
  bool fullWidth = false;

  static BannerSize Standard() { return {}; }
  static BannerSize FullWidth(int heightDp = 50) { return {0, heightDp, true}; }
};

// What a rewarded video grants when it is watched to the end.
struct Reward {
  std::string type;
  int amount = 0;
};

}  // namespace sdk::ads
