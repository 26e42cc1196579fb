#pragma once
// How the simulated ad networks behave: fill, latency and viewer behaviour per ad unit, the
// initialisation delay and enable flag per network. Read from a JSON settings file; any problem in the
// file is logged and falls back to the defaults, which fill every request so the game stays playable.
//
// The file (every key optional; unit entries take the "default" entry's values for keys they omit):
//   { "seed": 7,
//     "default":   { "fill": true, "loadLatencySeconds": 0.5, "viewer": "completes", "videoSeconds": 10,
//                    "closeButtonAfterSeconds": 5, "skipButtonAfterSeconds": 5,
//                    "rewardType": "reward", "rewardAmount": 1 },
//     "primary":   { "enabled": true, "initDelaySeconds": 1,
//                    "units": { "<ad unit>": { "fill": 0.5, "viewer": ["completes", "skips"] } } },
//     "secondary": { "enabled": true, "initDelaySeconds": 1, "units": { "<placement>": { ... } } } }
// Bounds: delays and latencies 0..60 s, video lengths and button times up to 600 s, rewardAmount
// 0..1000000, seed 0..4294967295; the file at most 1 MiB and 64 levels deep. A value outside its
// bounds is named in a warning with the value used instead.
#include "sdk/ads/ad_types.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::ads {

// What the automated viewer does with a full-screen advert when no person is driving the screen.
enum class ViewerBehaviour {
  Completes,  // watches to the end, then closes
  Skips,      // leaves when the skip/close button appears (half-way if it would only appear at the end)
  Closes,     // closes it at once
};
std::string_view ViewerBehaviourName(ViewerBehaviour behaviour);

struct AdUnitDef {
  double fillProbability = 1.0;     // chance that a load fills: 1 always, 0 never ("fill": true/false/p)
  double loadLatencySeconds = 0.5;  // simulation seconds from Load to its result
  // The automated viewer of each show in turn: show n of this unit uses viewer[n % size] ("viewer":
  // "skips" or ["completes", "skips"] in the file). Never empty.
  std::vector<ViewerBehaviour> viewer = {ViewerBehaviour::Completes};
  double videoSeconds = 10.0;            // length of a full-screen advert
  double closeButtonAfterSeconds = 5.0;  // interstitials: when the close button appears
  double skipButtonAfterSeconds = 5.0;   // rewarded videos: when the skip button appears
  std::string rewardType = "reward";
  int rewardAmount = 1;
};

struct NetworkDef {
  bool enabled = true;  // a disabled network never completes initialisation and fills nothing
  double initDelaySeconds = 1.0;
  std::map<std::string, AdUnitDef, std::less<>> units;  // by ad unit / placement name
};

struct AdSimDef {
  std::uint32_t seed = 1;  // seeds the fill draws of probabilistic units
  AdUnitDef defaultUnit;   // used for unknown units; known units inherit the fields they leave out
  NetworkDef primary;
  NetworkDef secondary;

  const NetworkDef& Network(NetworkId network) const;
  const AdUnitDef& Unit(NetworkId network, std::string_view unit) const;
};

// Parses a settings document. `source` names it in log lines (a path, or "test").
AdSimDef ParseAdSimDef(std::string_view json, std::string_view source);
// Reads `path` (e.g. <data dir>/ads-sim.json); a missing file gives the defaults.
AdSimDef LoadAdSimDef(const std::filesystem::path& path);

}  // namespace sdk::ads
