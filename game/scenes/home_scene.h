#pragma once
// The "Home" scene as it is built: the home screen's canvas (menu, arena selection, exit dialog,
// language panel, the first-launch loading panel, the cross-promotion icon and video) under
// XM_HomeUI, the scenery behind it (the running character with its mark, and the door), the home
// music and the shared sound players.
#include <string_view>

namespace game {

inline constexpr std::string_view kHomeScene = "Home";

// Registers the "Home" scene. Call once at start-up with the other scenes.
void RegisterHomeScene();

}  // namespace game
