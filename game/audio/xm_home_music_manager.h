#pragma once
// XM_HomeMusicManager: the home screen's second music starter, behaving exactly like XM_HomeBGSound
// (see HomeMusicPlayer).
#include "game/audio/home_music_player.h"

namespace game {

class XM_HomeMusicManager final : public HomeMusicPlayer {};

}  // namespace game
