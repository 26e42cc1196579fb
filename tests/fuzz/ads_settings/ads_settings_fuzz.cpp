// Fuzzes the simulated ad networks' settings reader: any bytes as <data dir>/ads-sim.json, then
// every unit of the result is looked up as the simulation does.
#include "engine/core/log.h"
#include "sdk/ads/ad_sim_def.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const sdk::ads::AdSimDef def = sdk::ads::ParseAdSimDef(text, "ads-sim.json");
  for (const sdk::ads::NetworkId network : {sdk::ads::NetworkId::Primary, sdk::ads::NetworkId::Secondary}) {
    for (const auto& [name, unit] : def.Network(network).units) {
      // Whatever the file said, a unit the simulation uses must be one it can run.
      const sdk::ads::AdUnitDef& used = def.Unit(network, name);
      if (used.viewer.empty() || !(used.fillProbability >= 0.0 && used.fillProbability <= 1.0) ||
          !(used.videoSeconds > 0.0) || used.rewardAmount < 0) {
        std::abort();
      }
    }
  }
  return 0;
}
