#pragma once
// Starting the window's arena at a later level (--level, for development and measuring): the first
// offer screen is skipped, the fight's interface shown and the level's enemies spawned.
namespace app::client {

// Puts the live level controller at `level` (1..12) once the arena has run its first step. False,
// with a log line, when there is no level controller.
bool StartAtLevel(int level);

}  // namespace app::client
