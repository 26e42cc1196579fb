/*
 * Picks between the simulated networks and the null pair on every call, by whether a simulation
 * exists.
 */
#include "game/services/ad_networks.h"

#include "engine/core/time.h"

namespace game {

// References taken from Primary or Secondary before this call do not follow the switch.
void AdNetworks::Simulate(sdk::ads::AdSimDef def) {
  simulation_ = std::make_unique<sdk::ads::AdSimulation>(std::move(def));
}

sdk::ads::PrimaryNetwork& AdNetworks::Primary() {
  return simulation_ ? simulation_->Primary() : nullPrimary_;
}

sdk::ads::SecondaryNetwork& AdNetworks::Secondary() {
  return simulation_ ? simulation_->Secondary() : nullSecondary_;
}

void AdNetworks::OnUpdate() {
  if (simulation_) simulation_->Tick(engine::Time::unscaledDeltaTime());
}

}  // namespace game
