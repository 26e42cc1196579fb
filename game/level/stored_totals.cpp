#include "game/level/stored_totals.h"

#include <algorithm>

#include "engine/storage/settings.h"
#include "game/state/xm_data.h"

namespace game {

void LoadStoredTotals() {
  struct Total {
    const char* key;
    int XM_DataState::*field;
  };
  static constexpr Total kTotals[] = {
      {"TotalNumberOfKillEnemies", &XM_DataState::TotalNumberOfKillEnemies},
      {"TotalNumberOfKillSpider", &XM_DataState::TotalNumberOfKillSpider},
      {"TotalNumberOfHeadshot", &XM_DataState::TotalNumberOfHeadshot},
      {"TotalNumberOfDie", &XM_DataState::TotalNumberOfDie},
      {"PassLevelTime", &XM_DataState::PassLevelTime},
  };
  // The higher of the two: a write that failed this run leaves the store behind, never ahead.
  for (const Total& t : kTotals)
    XM_Data.*t.field = std::max(XM_Data.*t.field, engine::Settings::GetInt(t.key, XM_Data.*t.field));
}

}  // namespace game
