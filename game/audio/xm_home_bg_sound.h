#pragma once
// XM_HomeBGSound: starts the home screen's music shortly after the scene opens (see HomeMusicPlayer).
// Its creation hook does nothing.
#include "game/audio/home_music_player.h"

namespace game {

class XM_HomeBGSound final : public HomeMusicPlayer {
 protected:
  void OnCreate() override {}
};

}  // namespace game
