#pragma once
// The "Home" scene until the front end arrives: a notice that the full home screen comes later and
// one button per arena ("MazeWall", "Bridge", "Center", "Cemetery"). Choosing an arena records it as
// the selected map and loads its scene, as the home screen will.
#include <string_view>

#include "engine/core/component.h"

namespace game {

inline constexpr std::string_view kHomeScene = "Home";

// The arena buttons' handler on the home canvas.
class HomeArenaChoice : public engine::Component {
 public:
  // Records the arena as XM_Data.CurrentSelectedMap and loads its scene.
  void ChooseArena(std::string_view arena);

 protected:
  void OnCreate() override;
};

// Registers the "Home" scene. Call once at start-up with the other scenes.
void RegisterHomeScene();

}  // namespace game
