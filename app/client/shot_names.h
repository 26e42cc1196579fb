#pragma once
// The names of the screenshot set's shots, for the command line's check and the shot script; header
// only, so that the command line needs nothing of the client to know them.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace app::client {

// In the order the set is made.
inline constexpr std::array<std::string_view, 18> kShotNames = {
    "loading",         "home",      "arena-choice", "level1-MazeWall", "level1-Bridge", "level1-Center",
    "level1-Cemetery", "offer",     "fight",        "scope",           "pause",         "options",
    "pass-level",      "game-over", "remove-ads",   "rewarded-video",  "home-arabic",   "home-japanese"};

inline bool IsShotName(std::string_view name) {
  return std::find(kShotNames.begin(), kShotNames.end(), name) != kShotNames.end();
}

// "loading, home, ...": every name, for messages.
inline std::string ShotNameList() {
  std::string list;
  for (std::string_view name : kShotNames) list.append(list.empty() ? "" : ", ").append(name);
  return list;
}

}  // namespace app::client
