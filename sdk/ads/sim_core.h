#pragma once
// Internal: the state of both simulated networks on one clock — ad objects, placements, the advert on
// screen, the banners, the schedule of due events and the SDK thread that raises callbacks. The
// public face is AdSimulation, its two network interfaces and AdScreen; all calls are main-thread.
#include "sdk/ads/ad_screen.h"
#include "sdk/ads/ad_sim_def.h"
#include "sdk/ads/object_events.h"
#include "sdk/ads/sdk_thread.h"
#include "sdk/ads/secondary_network.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sdk::ads::detail {

class SimCore {
 public:
  explicit SimCore(AdSimDef def);

  void Tick(double realSeconds);
  double Now() const { return now_; }

  // The primary network and its ad objects, addressed by id.
  void PrimaryInitialize(std::function<void()> onComplete);
  bool PrimaryInitialized() const { return primaryInitialized_; }
  std::uint64_t CreateObject(AdFormat format, std::string_view unit, BannerSize size, BannerPosition position,
                             EventsRef events);
  void LoadObject(std::uint64_t id);
  void ShowObject(std::uint64_t id);
  void HideBanner(std::uint64_t id);
  void DestroyObject(std::uint64_t id);
  bool ObjectLoaded(std::uint64_t id) const;
  void OpenInspector(std::function<void(std::optional<AdError>)> onClosed);

  // The secondary network and its placements, addressed by name.
  void SecondaryInitialize(std::string_view gameId, bool testMode, std::weak_ptr<SecondaryListener> listener);
  bool SecondaryInitialized() const { return secondaryInitialized_; }
  void SecondaryLoad(std::string_view placement, AdFormat format, std::weak_ptr<SecondaryListener> listener);
  void SecondaryShow(std::string_view placement, std::weak_ptr<SecondaryListener> listener);

  // The advert screen.
  bool Showing() const { return show_.has_value(); }
  const FullScreenAd& Current() const { return view_; }
  const std::vector<BannerStrip>& Banners() const { return banners_; }
  bool PressClose();
  bool WatchToEnd();
  bool PressBanner(int index);
  void SetPersonDriving(bool personDriving) { personDriving_ = personDriving; }
  bool PersonDriving() const { return personDriving_; }

 private:
  enum class LoadState { Idle, Loading, Loaded, Failed, Shown };

  struct SimObject {
    AdFormat format = AdFormat::Banner;
    std::string unit;
    BannerSize size;
    BannerPosition position = BannerPosition::Bottom;
    LoadState state = LoadState::Idle;
    bool bannerWanted = true;  // banners show once loaded unless hidden
    EventsRef events;
  };

  struct Placement {
    AdFormat format = AdFormat::Interstitial;
    bool loaded = false;
  };

  // The full-screen advert being played and whom to tell about it.
  struct ShowState {
    std::uint64_t token = 0;
    double startSeconds = 0;
    AdUnitDef def;
    ViewerBehaviour viewer = ViewerBehaviour::Completes;
    EventsRef events;                           // primary network
    std::weak_ptr<SecondaryListener> listener;  // secondary network
    std::string placement;
  };

  struct Scheduled {
    double due = 0;
    std::function<void()> fire;
  };

  // False, after an error line, when called off the thread that created the simulation.
  bool OnMainThread(std::string_view call) const;
  void At(double due, std::function<void()> fire);
  void Raise(std::function<void()> delivery);
  void RaiseSecondary(std::weak_ptr<SecondaryListener> listener,
                      std::function<void(const SecondaryListener&)> call);
  bool DrawFill(const AdUnitDef& unit);

  ViewerBehaviour NextViewer(NetworkId network, const std::string& unit, const AdUnitDef& def);
  void StartShow(ShowState state, NetworkId network, AdFormat format, const std::string& unit);
  void EndVideo(std::uint64_t token);
  void ViewerLeaves(std::uint64_t token);
  void CloseShow();
  void RefreshView();
  void RebuildBanners();

  AdSimDef def_;
  std::thread::id mainThread_ = std::this_thread::get_id();
  double now_ = 0;  // simulation seconds; while a due event fires, that event's time
  bool ticking_ = false;
  std::mt19937 fillRandom_;
  std::vector<Scheduled> schedule_;  // ordered by due time, first come first served within one time
  std::vector<std::function<void()>> outgoing_;

  bool primaryInitStarted_ = false;
  bool primaryInitialized_ = false;
  double primaryReadyAt_ = 0;
  std::uint64_t nextObjectId_ = 1;
  std::map<std::uint64_t, SimObject> objects_;  // by id: creation order

  bool secondaryInitialized_ = false;
  std::map<std::string, Placement, std::less<>> placements_;

  std::map<std::string, int, std::less<>> showCounts_;  // by network and unit: picks the viewer
  std::optional<ShowState> show_;
  std::uint64_t nextShowToken_ = 1;
  FullScreenAd view_;
  bool personDriving_ = false;
  bool bannersDirty_ = false;
  std::vector<BannerStrip> banners_;
  std::vector<std::uint64_t> bannerIds_;  // parallel to banners_

  SdkThread thread_;  // last: joined first on destruction
};

}  // namespace sdk::ads::detail
