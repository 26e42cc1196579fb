/*
 * Turns a JSON settings document into an AdSimDef by starting from the struct's default values and
 * overwriting those the document supplies correctly. LoadAdSimDef reads the bytes and passes them
 * to ParseAdSimDef, which walks the root object with a DefReader and makes a child reader for each
 * nested object, so a warning can give the full key path. The "default" entry has to be read
 * before the two networks, because each listed unit starts as a copy of it. A bad value costs only
 * itself: its field keeps what it held before.
 */
#include "sdk/ads/ad_sim_def.h"

#include "engine/core/log.h"
#include "engine/data/json_reader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>

namespace sdk::ads {
namespace {

using engine::data::Snippet;
using nlohmann::json;

// Bounds of every number in the file: a value outside them would stall or flood the simulation.
constexpr double kMaxDelaySeconds = 60.0;   // initialisation and load latency
constexpr double kMaxVideoSeconds = 600.0;  // video length and when its buttons appear
constexpr int kMaxRewardAmount = 1'000'000;
// 1,048,576 bytes. Applied to the file read and again to the parse, so text handed straight to
// ParseAdSimDef is bounded too.
constexpr std::size_t kMaxFileBytes = 1u << 20;

// Reads one object of the settings file, warning about every value it cannot use. Each warning names
// the file, the key path, what was wrong and which value is used instead.
class DefReader {
 public:
  // The source name is kept as a view, so the caller's string must outlive this reader and its
  // children. The path is owned, because Child builds a new one each time.
  DefReader(std::string_view source, std::string path) : source_(source), path_(std::move(path)) {}

  // Extends the key path by one step. The root's path is empty and adds no dot, so successive
  // calls give "primary", then "primary.units", then "primary.units.name".
  DefReader Child(std::string_view key) const {
    return {source_, path_.empty() ? std::string(key) : path_ + "." + std::string(key)};
  }

  // `fallback` is the text of the value that stays in force; callers pass the current content of
  // their output. With path "primary" and key "enabled" the line names "primary.enabled".
  void Warn(std::string_view key, std::string_view problem, std::string_view fallback) const {
    engine::Log::Warningf("ads settings {}: {}{}{}: {}; using {}", engine::LogValue(source_),
                          engine::LogValue(path_), path_.empty() ? "" : ".", engine::LogValue(key),
                          engine::LogValue(problem), engine::LogValue(fallback));
  }

  // Warns about keys of `object` that are not in `known`: a misspelt key would otherwise do nothing.
  void CheckKeys(const json& object, std::initializer_list<std::string_view> known) const {
    for (const auto& [key, value] : object.items()) {
      bool isKnown = false;
      for (auto k : known) isKnown = isKnown || k == key;
      if (!isKnown) {
        engine::Log::Warningf("ads settings {}: unknown key '{}{}{}'; ignored", engine::LogValue(source_),
                              engine::LogValue(path_), path_.empty() ? "" : ".", engine::LogValue(key));
      }
    }
  }

  // `out` comes in holding the fallback and is written only on success, so a missing key silently
  // keeps it and a bad one keeps it with a warning. For example, videoSeconds 0 lies below the
  // minimum 0.1, so a unit that held 10 stays at 10.
  void Number(const json& object, std::string_view key, double min, double max, double& out) const {
    auto it = object.find(key);
    if (it == object.end()) return;
    const auto number = engine::data::NumberIn(*it, min, max);
    if (!number) {
      Warn(key, fmt::format("expected a number {}..{}, got {}", min, max, Snippet(*it)),
           fmt::format("{}", out));
      return;
    }
    out = *number;
  }

  // Works in 64 bits because the seed's upper bound, 4294967295, does not fit in an int.
  void Integer(const json& object, std::string_view key, std::int64_t min, std::int64_t max,
               std::int64_t& out) const {
    auto it = object.find(key);
    if (it == object.end()) return;
    const auto number = engine::data::IntegerIn(*it, min, max);
    if (!number) {
      Warn(key, fmt::format("expected a whole number {}..{}, got {}", min, max, Snippet(*it)),
           fmt::format("{}", out));
      return;
    }
    out = *number;
  }

  // Runs the 64-bit version on a copy. The cast back cannot lose anything: `wide` holds either the
  // old int or a number between two int bounds.
  void Integer(const json& object, std::string_view key, int min, int max, int& out) const {
    std::int64_t wide = out;
    Integer(object, key, std::int64_t{min}, std::int64_t{max}, wide);
    out = static_cast<int>(wide);
  }

  void Bool(const json& object, std::string_view key, bool& out) const {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (!it->is_boolean()) {
      Warn(key, fmt::format("expected true or false, got {}", Snippet(*it)), out ? "true" : "false");
      return;
    }
    out = it->get<bool>();
  }

  void String(const json& object, std::string_view key, std::string& out) const {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (!it->is_string()) {
      Warn(key, fmt::format("expected a string, got {}", Snippet(*it)), fmt::format("\"{}\"", out));
      return;
    }
    out = it->get<std::string>();
  }

  // Accepts a boolean as shorthand for a certain outcome: true becomes 1.0 and false 0.0, while
  // 0.25 is kept as a one in four chance. A missing key leaves the inherited probability.
  void Fill(const json& object, double& out) const {
    auto it = object.find("fill");
    if (it == object.end()) return;
    if (it->is_boolean()) {
      out = it->get<bool>() ? 1.0 : 0.0;
    } else if (const auto probability = engine::data::NumberIn(*it, 0.0, 1.0)) {
      out = *probability;
    } else {
      Warn("fill", fmt::format("expected true, false or a probability 0..1, got {}", Snippet(*it)),
           fmt::format("{}", out));
    }
  }

  // "viewer": one behaviour for every show, or a non-empty list taken in turn.
  void Viewer(const json& object, std::vector<ViewerBehaviour>& out) const {
    auto it = object.find("viewer");
    if (it == object.end()) return;
    // Collected in a local list first, so that a bad entry late in the list cannot leave `out`
    // half replaced.
    std::vector<ViewerBehaviour> parsed;
    // A single value is wrapped in a one-element array, so both spellings share the loop below.
    const json list = it->is_array() ? *it : json::array({*it});
    for (const auto& entry : list) {
      auto behaviour = ParseViewer(entry);
      if (!behaviour) break;
      parsed.push_back(*behaviour);
    }
    // The loop stops at the first unknown entry, so ["completes", "x", "skips"] gives one parsed
    // entry against three and the whole list is refused. An empty list is refused too, since
    // `viewer` must never be empty: it is indexed by show number modulo its size.
    if (parsed.empty() || parsed.size() != list.size()) {
      std::string current;
      for (auto behaviour : out)
        current += fmt::format("{}{}", current.empty() ? "" : ", ", ViewerBehaviourName(behaviour));
      Warn("viewer",
           fmt::format("expected \"completes\", \"skips\", \"closes\" or a non-empty list of them, got {}",
                       Snippet(*it)),
           current);
      return;
    }
    out = std::move(parsed);
  }

  // Matches against the names ViewerBehaviourName returns, exactly and with case, so each spelling
  // is kept in one place. A new behaviour must be added to this candidate list as well, or the
  // file cannot select it.
  static std::optional<ViewerBehaviour> ParseViewer(const json& value) {
    for (auto candidate : {ViewerBehaviour::Completes, ViewerBehaviour::Skips, ViewerBehaviour::Closes}) {
      if (value.is_string() && value.get<std::string>() == ViewerBehaviourName(candidate)) return candidate;
    }
    return std::nullopt;
  }

  // Returns false (after a warning) when `value` is not an object.
  bool IsObject(const json& value) const {
    if (value.is_object()) return true;
    engine::Log::Warningf("ads settings {}: {}: must be an object, got {}; using the defaults for it",
                          engine::LogValue(source_), engine::LogValue(path_),
                          engine::LogValue(Snippet(value)));
    return false;
  }

  // `unit` must already hold the values to inherit; a key that is absent or bad leaves its field
  // as it came in. The button times are checked against fixed bounds only, not against the unit's
  // own video length.
  void Unit(const json& object, AdUnitDef& unit) const {
    if (!IsObject(object)) return;
    CheckKeys(object, {"fill", "loadLatencySeconds", "viewer", "videoSeconds", "closeButtonAfterSeconds",
                       "skipButtonAfterSeconds", "rewardType", "rewardAmount"});
    Fill(object, unit.fillProbability);
    Number(object, "loadLatencySeconds", 0.0, kMaxDelaySeconds, unit.loadLatencySeconds);
    Viewer(object, unit.viewer);
    Number(object, "videoSeconds", 0.1, kMaxVideoSeconds, unit.videoSeconds);
    Number(object, "closeButtonAfterSeconds", 0.0, kMaxVideoSeconds, unit.closeButtonAfterSeconds);
    Number(object, "skipButtonAfterSeconds", 0.0, kMaxVideoSeconds, unit.skipButtonAfterSeconds);
    String(object, "rewardType", unit.rewardType);
    Integer(object, "rewardAmount", 0, kMaxRewardAmount, unit.rewardAmount);
  }

  void Network(const json& object, const AdUnitDef& defaultUnit, NetworkDef& network) const {
    if (!IsObject(object)) return;
    CheckKeys(object, {"enabled", "initDelaySeconds", "units"});
    Bool(object, "enabled", network.enabled);
    Number(object, "initDelaySeconds", 0.0, kMaxDelaySeconds, network.initDelaySeconds);
    auto units = object.find("units");
    if (units == object.end()) return;
    DefReader unitsReader = Child("units");
    // The flag and delay read above still count when "units" is not an object; just the unit
    // entries are lost.
    if (!unitsReader.IsObject(*units)) return;
    for (const auto& [name, value] : units->items()) {
      // A fresh copy for each entry, so that one unit's settings do not leak into the next.
      AdUnitDef unit = defaultUnit;
      unitsReader.Child(name).Unit(value, unit);
      // Runs even if the entry was not an object. The unit is then stored as a plain copy of the
      // default unit.
      network.units.insert_or_assign(name, std::move(unit));
    }
  }

 private:
  std::string_view source_;
  std::string path_;
};

}  // namespace

std::string_view ViewerBehaviourName(ViewerBehaviour behaviour) {
  switch (behaviour) {
    case ViewerBehaviour::Completes:
      return "completes";
    case ViewerBehaviour::Skips:
      return "skips";
    case ViewerBehaviour::Closes:
      return "closes";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}

const NetworkDef& AdSimDef::Network(NetworkId network) const {
  return network == NetworkId::Primary ? primary : secondary;
}

// Falls back to the default unit for a name that is not listed, so a lookup cannot fail. The
// returned reference points into this AdSimDef and lives no longer than it does. The map's
// transparent comparator allows the search without building a std::string.
const AdUnitDef& AdSimDef::Unit(NetworkId network, std::string_view unit) const {
  const auto& units = Network(network).units;
  auto it = units.find(unit);
  return it == units.end() ? defaultUnit : it->second;
}

// Text that cannot be parsed, or whose top level is not an object, gives a complete set of
// defaults. Past those two checks, problems are handled value by value.
AdSimDef ParseAdSimDef(std::string_view text, std::string_view source) {
  engine::data::JsonParse parsed = engine::data::ParseJson(text, {.maxBytes = kMaxFileBytes});
  if (!parsed) {
    engine::Log::Warningf("ads settings {}: {}; using the defaults", engine::LogValue(source),
                          engine::LogValue(parsed.error));
    return {};
  }
  const json& document = *parsed.document;
  if (!document.is_object()) {
    engine::Log::Warningf("ads settings {}: the document must be a JSON object, got {}; using the defaults",
                          engine::LogValue(source), document.type_name());
    return {};
  }

  AdSimDef def;
  DefReader root(source, "");
  root.CheckKeys(document, {"seed", "default", "primary", "secondary"});
  // Read through a 64-bit copy that starts at the default seed. Both -1 and 4294967296 are out of
  // range and leave it at 1, so the cast below always fits.
  std::int64_t seed = def.seed;
  root.Integer(document, "seed", 0, std::int64_t{std::numeric_limits<std::uint32_t>::max()}, seed);
  def.seed = static_cast<std::uint32_t>(seed);
  // Must come before the networks, which copy defaultUnit into their units. Read later, its values
  // would not reach any listed unit.
  if (auto it = document.find("default"); it != document.end())
    root.Child("default").Unit(*it, def.defaultUnit);
  if (auto it = document.find("primary"); it != document.end()) {
    root.Child("primary").Network(*it, def.defaultUnit, def.primary);
  }
  if (auto it = document.find("secondary"); it != document.end()) {
    root.Child("secondary").Network(*it, def.defaultUnit, def.secondary);
  }
  return def;
}

// A missing file is a normal setup and is logged as information; a file that exists but cannot be
// read gets a warning. Both give the defaults.
AdSimDef LoadAdSimDef(const std::filesystem::path& path) {
  const engine::data::FileBytes file = engine::data::ReadFileBytes(path, kMaxFileBytes);
  if (file.status == engine::data::FileStatus::Missing) {
    engine::Log::Infof("ads settings {}: no such file; every ad unit fills with the default behaviour",
                       engine::LogValue(path.string()));
    return {};
  }
  if (file.status != engine::data::FileStatus::Read) {
    engine::Log::Warningf("ads settings {}: not a readable file ({}); using the defaults",
                          engine::LogValue(path), file.reason);
    return {};
  }
  // The temporary path string lives until this statement ends, which covers the parser's use of it
  // as a view.
  return ParseAdSimDef(file.bytes, path.string());
}

}  // namespace sdk::ads
