#pragma once
// Whether a full-window screen of the game (pause, an offer, continue, game over, a level's end)
// is up over the arena: the client then hides the first-person gun and the window's hint line.
namespace engine {
class World;
}

namespace app::client {

// True while a root canvas of `world` shows a panel that fills the canvas with an image taking the
// pointer: such a screen holds every click, so nothing of play should show through it.
bool GameScreenCoversArena(const engine::World& world);

}  // namespace app::client
