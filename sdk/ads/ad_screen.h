#pragma once
// What the simulated networks have on screen right now, for a client to draw as an overlay: the
// full-screen advert (network, format, unit, progress, which buttons are up) and the visible banners.
// Also the viewer's side: a person at the desktop presses close/skip or watches to the end; when no
// person drives the screen, an automated viewer plays each unit's configured behaviour.
#include "sdk/ads/ad_types.h"

#include <string>
#include <vector>

namespace sdk::ads {

namespace detail {
class SimCore;
}

struct FullScreenAd {
  NetworkId network = NetworkId::Primary;
  AdFormat format = AdFormat::Interstitial;  // Interstitial or Rewarded
  std::string adUnit;
  double lengthSeconds = 0;
  double elapsedSeconds = 0;
  double remainingSeconds = 0;
  bool ended = false;             // played to its end (a rewarded video has then granted its reward)
  bool closeButtonShown = false;  // interstitials after a few seconds; rewarded videos at the end
  bool skipButtonShown = false;   // rewarded videos before the end: closes without the reward
  bool rewardEarned = false;
};

struct BannerStrip {
  NetworkId network = NetworkId::Primary;
  std::string adUnit;
  BannerPosition position = BannerPosition::Bottom;
  BannerSize size;
};

// Owned by the AdSimulation; references stay valid for its lifetime. Main thread only.
class AdScreen {
 public:
  explicit AdScreen(detail::SimCore& core) : core_(core) {}

  bool Showing() const;
  // The advert on screen; meaningful only while Showing(). Updated by every Tick.
  const FullScreenAd& Current() const;
  // Banners loaded and not hidden, oldest first.
  const std::vector<BannerStrip>& Banners() const;

  // The close or skip button, when it is shown. A rewarded video closed before its end grants nothing.
  // Returns false when there is nothing to close or no button is up yet.
  bool PressClose();
  // Plays the advert to its end at once (a person who does not want to sit through the simulated
  // video): a rewarded video grants its reward. The advert then waits for PressClose, unless the
  // automated viewer drives. Returns false when nothing is showing or it has already ended.
  bool WatchToEnd();
  // Presses the banner at `index` in Banners(): its page opens and the viewer returns at once.
  bool PressBanner(int index);

  // While a person drives, the automated viewer does nothing.
  void SetPersonDriving(bool personDriving);
  bool PersonDriving() const;

 private:
  detail::SimCore& core_;
};

}  // namespace sdk::ads
