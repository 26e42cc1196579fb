#pragma once
// AdNetworks: the hub's component that holds the two ad networks the adapters drive. With a
// simulation (Simulate) it owns our simulated networks and ticks them every frame with the real
// frame time, so a paused game still plays its advert; without one it serves networks that never fill.
#include <memory>

#include "engine/core/component.h"
#include "sdk/ads/ad_simulation.h"
#include "sdk/ads/null_networks.h"

namespace game {

class AdNetworks : public engine::Component {
 public:
  // Replaces the networks by a simulation of `def`. Call before the services start.
  void Simulate(sdk::ads::AdSimDef def);

  sdk::ads::PrimaryNetwork& Primary();
  sdk::ads::SecondaryNetwork& Secondary();
  // The simulation (its advert screen, its clock), or null when the null networks serve.
  sdk::ads::AdSimulation* Simulation() const { return simulation_.get(); }

 protected:
  void OnUpdate() override;

 private:
  std::unique_ptr<sdk::ads::AdSimulation> simulation_;
  sdk::ads::NullPrimaryNetwork nullPrimary_;
  sdk::ads::NullSecondaryNetwork nullSecondary_;
};

}  // namespace game
