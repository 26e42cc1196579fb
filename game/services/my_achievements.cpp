/*
 * Pairs the nine identifier constants from the header with their display names, building a new
 * vector on each call.
 */
#include "game/services/my_achievements.h"

#include <string>

namespace game::MyAchievements {

std::vector<sdk::games::AchievementDef> List() {
  auto def = [](std::string_view id, std::string_view name) {
    // Zero steps marks an achievement without partial progress: a single unlock completes it.
    return sdk::games::AchievementDef{.id = std::string(id), .name = std::string(name), .totalSteps = 0};
  };
  return {
      def(FirstBlood, "First Blood"),  def(ItsSoEasy, "It's So Easy"),  def(FirstHeadshot, "First Headshot"),
      def(Headshot10, "10 Headshots"), def(Headshot20, "20 Headshots"), def(Headshot30, "30 Headshots"),
      def(Headshot40, "40 Headshots"), def(Headshot50, "50 Headshots"), def(AllLevelsPassed, "Crypt Cleared"),
  };
}

}  // namespace game::MyAchievements
