/*
 * Draws the skeleton look and translates arenas and ad placements to their names. The scene lookup
 * runs MyMapName backwards, so both directions share one set of spellings.
 */
#include "game/state/xm_data.h"

#include "engine/core/random.h"

namespace game {

void XM_DataState::OnRandomSkeletonType() {
  // The + 1 steps over Skeleton_None: a draw of 0 becomes Skeleton_Dagger. The result goes to the
  // global XM_Data, as the function is static.
  int r = engine::Random::Range(0, 8);
  XM_Data.CurrentSkeletonType = SkeletonType(r + 1);
}

const char* MyMapName(MyMap map) {
  switch (map) {
    case MyMap::None:
      return "None";
    case MyMap::MazeWall:
      return "MazeWall";
    case MyMap::Bridge:
      return "Bridge";
    case MyMap::Center:
      return "Center";
    case MyMap::Cemetery:
      return "Cemetery";
  }
  // Reached only by a value outside the enumeration, such as one cast from an integer.
  return "None";
}

MyMap MyMapOfScene(std::string_view sceneName) {
  // The comparison is exact, case included. An arena left out of this list is never found.
  for (MyMap map : {MyMap::MazeWall, MyMap::Bridge, MyMap::Center, MyMap::Cemetery}) {
    if (sceneName == MyMapName(map)) return map;
  }
  return MyMap::None;
}

const char* AdPlacementName(AdPlacement placement) {
  // Indexed by the enumerator's value, so the order must follow AdPlacement: RwdContinueGame is 7
  // and picks the eighth entry.
  static const char* const kNames[] = {"Null",
                                       "RwdGetWeaponA",
                                       "RwdGetWeaponB",
                                       "RwdGetWeaponC",
                                       "RwdGetBulletA",
                                       "RwdGetBulletB",
                                       "RwdGetBulletC",
                                       "RwdContinueGame",
                                       "RwdRandomGet3XBullet",
                                       "RwdAddFullHealth",
                                       "IntPause",
                                       "IntGameOver",
                                       "BnrHome",
                                       "BnrPause",
                                       "BnrGameOver",
                                       "RwdRemoveAds",
                                       "home_remove_ads"};
  auto i = int(placement);
  return i >= 0 && i < int(std::size(kNames)) ? kNames[i] : "Null";
}

}  // namespace game
