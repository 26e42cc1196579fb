#pragma once
// The game's achievements as the games service knows them: the nine identifiers the service issued
// for this game and the list the service is configured with (names as its achievements screen shows).
#include <string_view>
#include <vector>

#include "sdk/games/games_service.h"

namespace game::MyAchievements {

inline constexpr std::string_view FirstBlood = "CgkIossuary1000001";       // first kill
inline constexpr std::string_view ItsSoEasy = "CgkIossuary1000002";        // 20 kills
inline constexpr std::string_view FirstHeadshot = "CgkIossuary1000003";    // first headshot
inline constexpr std::string_view Headshot10 = "CgkIossuary1000004";       // 10 headshots
inline constexpr std::string_view Headshot20 = "CgkIossuary1000005";       // 20 headshots
inline constexpr std::string_view Headshot30 = "CgkIossuary1000006";       // 30 headshots
inline constexpr std::string_view Headshot40 = "CgkIossuary1000007";       // 40 headshots
inline constexpr std::string_view Headshot50 = "CgkIossuary1000008";       // 50 headshots
inline constexpr std::string_view AllLevelsPassed = "CgkIossuary1000009";  // level 12 passed

// The nine achievements in the order above, all unlocked in one go.
std::vector<sdk::games::AchievementDef> List();

}  // namespace game::MyAchievements
