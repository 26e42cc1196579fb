#pragma once
// The simulated ad networks: both networks' behaviour on one clock, their SDK worker thread and the
// advert screen. The app owns one, hands Primary()/Secondary() to the adapters as their interfaces,
// and calls Tick() every frame with the real (unscaled) frame time, so a paused game still plays its
// advert. All timing follows that clock, so tests and headless runs are deterministic.
//
// Callbacks: due events are raised during Tick() on the SDK worker thread, which posts them to
// engine::MainThreadQueue; they run on the main thread in the frame loop's next Drain(). The thread
// that creates the simulation is its main thread; calls from any other thread are refused with an
// error line, because nothing here is shared with the SDK thread except the batches it relays.
#include "sdk/ads/ad_screen.h"
#include "sdk/ads/ad_sim_def.h"
#include "sdk/ads/primary_network.h"
#include "sdk/ads/secondary_network.h"

#include <memory>

namespace sdk::ads {

namespace detail {
class SimCore;
}

class AdSimulation {
 public:
  explicit AdSimulation(AdSimDef def = {});
  ~AdSimulation();
  AdSimulation(const AdSimulation&) = delete;
  AdSimulation& operator=(const AdSimulation&) = delete;

  // Main thread, once per frame. `realSeconds` is the unscaled frame time; negative or not finite is
  // logged and ignored.
  void Tick(double realSeconds);
  double NowSeconds() const;  // simulation clock

  PrimaryNetwork& Primary();
  SecondaryNetwork& Secondary();
  AdScreen& Screen();
  const AdScreen& Screen() const;

 private:
  std::shared_ptr<detail::SimCore> core_;  // ad objects handed out hold it weakly
  std::unique_ptr<PrimaryNetwork> primary_;
  std::unique_ptr<SecondaryNetwork> secondary_;
  std::unique_ptr<AdScreen> screen_;
};

}  // namespace sdk::ads
