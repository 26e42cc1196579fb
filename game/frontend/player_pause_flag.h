#pragma once
// Clearing the player framework's pause flag from the front end (a level left from its pause screen
// may have set it), without letting game time run past the hub's privacy gate.
namespace game {

// Clears the pause flag. While a China-channel build still waits for its privacy terms to be
// accepted, the hub holds game time at 0; the flag's restored time scale must not undo that.
void ClearPlayerPauseFlag();

}  // namespace game
